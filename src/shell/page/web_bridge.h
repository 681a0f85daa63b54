#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "dispatcher.h"

class QWebEnginePage;

namespace lumaquill::shell {

// The core's end of window.lumaquill for one window's page, published on that page's web channel.
// Calls are accepted only while the page shows the app's own origin. Lives on the main thread.
class WebBridge : public QObject {
  Q_OBJECT

 public:
  // Handles one call from the window `caller_label`; `respond` may be called from any thread.
  using CallHandler = std::function<void(const QString& caller_label, const QString& name,
                                         const QString& args_json, Responder respond)>;

  WebBridge(QString caller_label, QWebEnginePage* page, CallHandler handler,
            QObject* parent = nullptr);

  // Sends an event to the page. Main thread.
  void send_event(const QString& name, const QString& payload_json);

 public slots:
  // Called from the page; answered once, through call_settled, on the main thread. The name is
  // taken as the page sent it, so a name that is not a string is refused rather than turned into
  // text.
  void invoke(int call_id, const QJsonValue& name, const QString& args_json);

 signals:
  void call_settled(int call_id, bool ok, const QString& result_or_error);
  void event_emitted(const QString& name, const QString& payload_json);

 private:
  Responder responder_for(int call_id);

  QString caller_label_;
  QPointer<QWebEnginePage> page_;
  CallHandler handler_;
};

}  // namespace lumaquill::shell

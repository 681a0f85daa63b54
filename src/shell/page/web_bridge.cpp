#include "shell/page/web_bridge.h"

#include <QCoreApplication>
#include <QThread>
#include <QWebEnginePage>
#include <atomic>
#include <exception>
#include <memory>

#include "shell/page/app_origin.h"

namespace lumaquill::shell {

WebBridge::WebBridge(QString caller_label, QWebEnginePage* page, CallHandler handler,
                     QObject* parent)
    : QObject(parent),
      caller_label_(std::move(caller_label)),
      page_(page),
      handler_(std::move(handler)) {}

void WebBridge::send_event(const QString& name, const QString& payload_json) {
  emit event_emitted(name, payload_json);
}

void WebBridge::invoke(int call_id, const QJsonValue& name_value, const QString& args_json) {
  Responder respond = responder_for(call_id);
  if (page_ == nullptr || !is_app_origin(page_->url())) {
    respond(Error{"calls are accepted only from the application's own pages"});
    return;
  }
  if (!name_value.isString()) {
    respond(Error{"command name must be a string"});
    return;
  }
  const QString name = name_value.toString();
  // Nothing may unwind into the web channel or the event loop.
  try {
    handler_(caller_label_, name, args_json, respond);
  } catch (const std::exception& error) {
    respond(Error{error.what()});
  } catch (...) {
    respond(Error{"command " + name.toStdString() + " failed"});
  }
}

Responder WebBridge::responder_for(int call_id) {
  auto answered = std::make_shared<std::atomic_bool>(false);
  QPointer<WebBridge> self(this);
  return [self, call_id, answered](Result<std::string> result) {
    if (answered->exchange(true)) return;
    const bool ok = result.ok();
    const QString text = QString::fromStdString(ok ? result.value() : result.error().message);
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
      if (self != nullptr) emit self->call_settled(call_id, ok, text);
      return;
    }
    // Asynchronous commands answer from a worker; the page hears it on the main thread. The
    // bridge is looked at only there, and a window closed meanwhile just drops the answer.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, call_id, ok, text] {
          if (self != nullptr) emit self->call_settled(call_id, ok, text);
        },
        Qt::QueuedConnection);
  };
}

}  // namespace lumaquill::shell

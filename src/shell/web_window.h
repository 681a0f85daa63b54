#pragma once

#include <QWidget>

#include "shell/shell_commands.h"
#include "shell/web_bridge.h"

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace lumaquill::shell {

// A top-level window showing one page of the app, with its own bridge. The window labelled
// "main" only hides when asked to close, keeping its page alive; every other window closes and
// deletes itself.
class WebWindow : public QWidget {
  Q_OBJECT

 public:
  WebWindow(const WindowOptions& options, QWebEngineProfile* profile,
            WebBridge::CallHandler handler);

  const QString& label() const { return label_; }
  WebBridge& bridge() { return *bridge_; }
  QWebEnginePage* page() const;

  void unminimize();
  void give_focus();

 signals:
  // Emitted when a window other than "main" accepts a close, before it is deleted.
  void closing(WebWindow* window);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString label_;
  QWebEngineView* view_;
  WebBridge* bridge_;
};

}  // namespace lumaquill::shell

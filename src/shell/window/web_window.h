#pragma once

#include <QUrl>
#include <QWidget>

#include "shell/page/web_bridge.h"
#include "shell/window/shell_commands.h"

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace lumaquill::shell {

// A top-level window showing one page of the app, with its own bridge. The window labelled
// "main" only hides when asked to close; every other window closes and deletes itself.
//
// The page (its view, web engine page and bridge) is made when the window is first shown, or just
// before (ensure_page). The main window releases it when it has stayed hidden for a while
// (HiddenPageRelease), and showing it again makes a new page on the route the old one was on.
// Main thread.
class WebWindow : public QWidget {
  Q_OBJECT

 public:
  WebWindow(const WindowOptions& options, QWebEngineProfile* profile,
            WebBridge::CallHandler handler);

  const QString& label() const { return label_; }
  // The current page, or nullptr while there is none.
  QWebEnginePage* page() const;

  // Sends an event to the page; dropped while there is none (a new page reads the state afresh).
  void send_event(const QString& name, const QString& payload_json);

  // Deletes the page, remembering its address for the next one, and, while the window is
  // hidden, replaces its native window with a new one. Nothing when there is no page.
  void release_page();

  // Makes the page, which starts loading at once, when there is none. Showing the window makes
  // it too; a window about to be shown makes it first, so the engine starts loading while the
  // window is being put on the screen.
  void ensure_page();

  void unminimize();
  void give_focus();

 signals:
  // Emitted when a window other than "main" accepts a close, before it is deleted.
  void closing(WebWindow* window);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString label_;
  QUrl url_;  // where the next page starts
  QWebEngineProfile* profile_;
  WebBridge::CallHandler handler_;
  QWebEngineView* view_ = nullptr;
  WebBridge* bridge_ = nullptr;
};

}  // namespace lumaquill::shell

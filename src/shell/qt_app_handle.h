#pragma once

#include <QObject>
#include <QThreadPool>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "app_handle.h"
#include "dispatcher.h"
#include "shell/notifications/desktop_notifications.h"
#include "shell/page/frame_topics.h"
#include "shell/window/shell_commands.h"

class QWebEngineProfile;

namespace lumaquill::shell {

class WebWindow;

// The Qt implementation of the application handle: windows by label, the tray, events to every
// window, notifications and the task runtime. Also the target of the pages' shell operations.
// Created on the main thread after the QApplication; lives until the process ends.
class QtAppHandle final : public AppHandle, public ShellCommandTarget {
 public:
  // Runs one application command; false when the name is unknown.
  using AppCommands =
      std::function<bool(const std::string& name, const std::string& args_json, const Responder&)>;

  QtAppHandle();
  ~QtAppHandle() override;
  QtAppHandle(const QtAppHandle&) = delete;
  QtAppHandle& operator=(const QtAppHandle&) = delete;

  // Where the pages' application commands go. Main thread, before the first page calls.
  void set_app_commands(AppCommands commands);

  // Creates, shows and focuses the main window; when not `shown`, creates it hidden (its page
  // loads all the same) for the tray to show later. Main thread, once.
  void open_main_window(bool shown = true);

  // Deletes every window and then the web profile, so the engine shuts its pages down cleanly.
  // Main thread, after the event loop has ended.
  void destroy_windows();

  // AppHandle
  std::shared_ptr<Window> window(const std::string& label) override;
  Result<void> create_tray(TrayConfig config) override;
  void exit(int code) override;
  void emit_event(const std::string& name, const std::string& payload_json) override;
  void show_notification(const std::string& title, const std::string& body) override;
  void show_action_notification(const ActionNotification& notification) override;
  void show_choice_notification(const ChoiceNotification& notification) override;
  void spawn(std::function<void()> task) override;

  // ShellCommandTarget
  QStringList window_labels() const override;
  Result<void> focus_window(const QString& label) override;
  Result<void> create_window(const WindowOptions& options) override;
  void close_window(const QString& label) override;
  Result<void> open_url(const QUrl& url) override;
  void notify(const QString& title, const QString& body) override;
  std::optional<QString> choose_folder(const QString& title, const QString& start) override;

  // Runs `operation` on the main thread: at once when already there, otherwise queued behind the
  // calls made before it. Any thread.
  void on_main_thread(std::function<void()> operation);

  // The window with this label, or nullptr. Main thread.
  WebWindow* find_window(const QString& label) const;

 private:
  void route_call(const QString& caller_label, const QString& name, const QString& args_json,
                  Responder respond);
  void forget_window(WebWindow* window);
  // The topics for the words page's first frame (see UiSchemeHandler); `done` from any thread.
  void read_frame_topics(FrameTopicsDone done);

  QObject main_thread_context_;
  QObject tray_owner_;
  QWebEngineProfile* profile_;
  DesktopNotifications notifications_;
  QThreadPool tasks_;
  AppCommands app_commands_;
  // Written on the main thread; read from any thread by window() to answer "is there one?".
  mutable std::mutex windows_mutex_;
  std::map<QString, WebWindow*> windows_;
};

}  // namespace lumaquill::shell

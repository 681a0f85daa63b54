/*
 * Implements the application handle on Qt. Windows are kept by label in a map behind a mutex, so
 * any thread may ask whether a window exists, while creating, using and deleting windows happens
 * on the main thread. Work from other threads reaches the main thread through on_main_thread,
 * queued on main_thread_context_. Page calls go through route_call, where shell commands come
 * before the application's commands. The words page's first frame asks those same commands for its
 * topics. Background tasks run on a small thread pool.
 */
#include "shell/qt_app_handle.h"

#include <QApplication>
#include <QThread>
#include <QWebEngineProfile>
#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

#include "build_config.h"
#include "shell/page/app_origin.h"
#include "shell/page/web_profile.h"
#include "shell/platform/url_opener.h"
#include "shell/tray/system_tray.h"
#include "shell/window/download_saver.h"
#include "shell/window/folder_chooser.h"
#include "shell/window/web_window.h"

namespace lumaquill::shell {

namespace {

// Tasks spawned beyond this many wait in the pool's queue.
constexpr int task_threads = 4;

// A window by label as the core sees it: every operation looks the window up again on the main
// thread, so one that is gone by then is simply skipped.
class QtWindow final : public Window {
 public:
  QtWindow(QtAppHandle& handle, QString label) : handle_(handle), label_(std::move(label)) {}

  void unminimize() override {
    with_window([](WebWindow& window) { window.unminimize(); });
  }
  void show() override {
    with_window([](WebWindow& window) { window.show(); });
  }
  void hide() override {
    with_window([](WebWindow& window) { window.hide(); });
  }
  void set_focus() override {
    with_window([](WebWindow& window) { window.give_focus(); });
  }

 private:
  // The lambda copies the handle reference and the label, never `this`, because this proxy may be
  // gone by the time the queued operation runs.
  void with_window(void (*operation)(WebWindow&)) {
    QtAppHandle& handle = handle_;
    handle.on_main_thread([&handle, label = label_, operation] {
      if (WebWindow* window = handle.find_window(label)) operation(*window);
    });
  }

  // The handle lives until the process ends.
  QtAppHandle& handle_;
  QString label_;
};

// Choices as the notification service takes them; the key reaches `on_choice` as the id.
std::optional<DesktopNotifications::Choices> as_choices(
    const std::vector<NotificationChoice>& choices, const ChoiceTaken& on_choice) {
  // No choices gives nullopt. Callers then show a plain notification instead.
  if (choices.empty()) return std::nullopt;
  DesktopNotifications::Choices offered;
  for (const auto& choice : choices) {
    offered.actions.push_back({QString::fromStdString(choice.id),
                               QString::fromStdString(choice.label), choice.keeps_open});
  }
  offered.on_choice = [on_choice](const QString& key) {
    if (on_choice) on_choice(key.toStdString());
  };
  return offered;
}

}  // namespace

// profile_ is declared after main_thread_context_, so its parent exists when it is built. The
// topics reader captures `this`, which is safe because the handle outlives the profile.
QtAppHandle::QtAppHandle()
    : profile_(
          create_app_profile(&main_thread_context_,
                             [this](FrameTopicsDone done) { read_frame_topics(std::move(done)); })),
      notifications_(QString::fromLatin1(build_config::display_name)) {
  tasks_.setMaxThreadCount(task_threads);
  // The saver looks up the main window at each use, so it never holds a pointer to one that has
  // closed.
  new DownloadSaver(profile_, [this] { return find_window(QStringLiteral("main")); });
}

// The process ends with std::_Exit after the loop (see run), so this runs only in tests.
QtAppHandle::~QtAppHandle() { destroy_windows(); }

void QtAppHandle::set_app_commands(AppCommands commands) { app_commands_ = std::move(commands); }

void QtAppHandle::open_main_window(bool shown) {
  WindowOptions options;
  options.label = QStringLiteral("main");
  options.url = resolve_app_url(QStringLiteral("/"));
  options.title = QString::fromLatin1(build_config::display_name);
  options.width = 800;
  options.height = 600;
  options.shown = shown;
  // A label that is already taken makes create_window fail, and then nothing is focused.
  if (!create_window(options) || !shown) return;
  if (WebWindow* main = find_window(options.label)) main->give_focus();
}

void QtAppHandle::destroy_windows() {
  std::map<QString, WebWindow*> windows;
  {
    std::lock_guard lock(windows_mutex_);
    // The map is swapped out and the windows are deleted after the lock is released. Each deletion
    // fires destroyed, and forget_window takes the same non-recursive mutex, which would deadlock
    // if the lock were still held. Windows go before the profile so the engine closes their pages
    // first.
    windows.swap(windows_);
  }
  for (const auto& [label, window] : windows) delete window;
  delete profile_;
  profile_ = nullptr;
}

std::shared_ptr<Window> QtAppHandle::window(const std::string& label) {
  const QString wanted = QString::fromStdString(label);
  std::lock_guard lock(windows_mutex_);
  if (windows_.find(wanted) == windows_.end()) return nullptr;
  // Existence is checked only now. Each later operation on the proxy looks the window up again.
  return std::make_shared<QtWindow>(*this, wanted);
}

Result<void> QtAppHandle::create_tray(TrayConfig config) {
  return create_system_tray(std::move(config), QApplication::windowIcon(), &tray_owner_);
}

void QtAppHandle::exit(int code) {
  // Without an application there is no loop to quit, so the process ends at once.
  if (QCoreApplication::instance() == nullptr) std::exit(code);
  // Queued, so a request made before the loop runs takes effect once it does.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

void QtAppHandle::emit_event(const std::string& name, const std::string& payload_json) {
  on_main_thread(
      [this, event = QString::fromStdString(name), payload = QString::fromStdString(payload_json)] {
        std::map<QString, WebWindow*> windows;
        {
          std::lock_guard lock(windows_mutex_);
          // A copy is taken, so the lock is not held while pages are called into.
          windows = windows_;
        }
        for (const auto& [label, window] : windows) window->send_event(event, payload);
      });
}

void QtAppHandle::show_notification(const std::string& title, const std::string& body) {
  notifications_.show(QString::fromStdString(title), QString::fromStdString(body));
}

// The follow-up notification carries its own choices and callback, separate from the first
// notification's choices.
void QtAppHandle::show_action_notification(const ActionNotification& notification) {
  notifications_.show_with_action(
      QString::fromStdString(notification.title), QString::fromStdString(notification.body),
      {QString::fromStdString(notification.action_id),
       QString::fromStdString(notification.action_label)},
      {QString::fromStdString(notification.follow_up_title),
       QString::fromStdString(notification.follow_up_body),
       as_choices(notification.follow_up_choices, notification.on_follow_up_choice)},
      as_choices(notification.choices, notification.on_choice));
}

void QtAppHandle::show_choice_notification(const ChoiceNotification& notification) {
  auto choices = as_choices(notification.choices, notification.on_choice);
  if (!choices) {
    show_notification(notification.title, notification.body);
    return;
  }
  notifications_.show_with_choices(QString::fromStdString(notification.title),
                                   QString::fromStdString(notification.body), *choices);
}

void QtAppHandle::spawn(std::function<void()> task) {
  // Tasks run on pool threads, never on the main thread. Anything a task does to windows must go
  // through on_main_thread.
  tasks_.start([task = std::move(task)] {
    // A task's failure ends that task only; nothing unwinds into the pool's thread.
    try {
      task();
    } catch (...) {
    }
  });
}

QStringList QtAppHandle::window_labels() const {
  std::lock_guard lock(windows_mutex_);
  QStringList labels;
  for (const auto& [label, window] : windows_) labels.append(label);
  return labels;
}

Result<void> QtAppHandle::focus_window(const QString& label) {
  WebWindow* window = find_window(label);
  if (window == nullptr) return Error{"window not found: " + label.toStdString()};
  // Unminimize comes before show and focus, so a minimized window comes back to the screen before
  // it takes focus.
  window->unminimize();
  window->show();
  window->give_focus();
  return {};
}

Result<void> QtAppHandle::create_window(const WindowOptions& options) {
  // The check and the insertion lock separately. This holds only because both run on the main
  // thread.
  if (find_window(options.label) != nullptr) {
    return Error{"a window labelled " + options.label.toStdString() + " already exists"};
  }
  auto* window = new WebWindow(
      options, profile_,
      [this](const QString& caller, const QString& name, const QString& args, Responder respond) {
        route_call(caller, name, args, std::move(respond));
      });
  {
    std::lock_guard lock(windows_mutex_);
    windows_.emplace(options.label, window);
  }
  // A closing window gives up its label at once, so a new one may take it before the old is gone.
  QObject::connect(window, &WebWindow::closing, &main_thread_context_,
                   [this](WebWindow* closed) { forget_window(closed); });
  // This covers windows deleted without a closing signal. When closing has already forgotten a
  // window, this second call finds nothing.
  QObject::connect(window, &QObject::destroyed, &main_thread_context_,
                   [this, window] { forget_window(window); });
  if (options.shown) {
    // The load starts first: putting the window on the screen takes tens of milliseconds, which
    // the engine spends starting the page's renderer meanwhile.
    window->ensure_page();
    window->show();
  }
  return {};
}

void QtAppHandle::close_window(const QString& label) {
  // Later, not now: the call being answered came from this window's own page.
  if (WebWindow* window = find_window(label))
    QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

Result<void> QtAppHandle::open_url(const QUrl& url) { return open_external_url(url); }

void QtAppHandle::notify(const QString& title, const QString& body) {
  notifications_.show(title, body);
}

std::optional<QString> QtAppHandle::choose_folder(const QString& title, const QString& start) {
  return choose_existing_folder(find_window(QStringLiteral("main")), title, start);
}

void QtAppHandle::on_main_thread(std::function<void()> operation) {
  if (QThread::currentThread() == main_thread_context_.thread()) {
    operation();
    return;
  }
  // Queued on main_thread_context_, so operations sent from one thread run in the order they were
  // sent.
  QMetaObject::invokeMethod(&main_thread_context_, std::move(operation), Qt::QueuedConnection);
}

WebWindow* QtAppHandle::find_window(const QString& label) const {
  std::lock_guard lock(windows_mutex_);
  const auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second;
}

void QtAppHandle::route_call(const QString& caller_label, const QString& name,
                             const QString& args_json, Responder respond) {
  // A shell command shadows any application command with the same name. An unknown name, or no
  // commands set, answers "not found".
  if (is_shell_command(name)) {
    respond(run_shell_command(*this, caller_label, name, args_json));
    return;
  }
  if (!app_commands_ || !app_commands_(name.toStdString(), args_json.toStdString(), respond)) {
    respond(Error{"command " + name.toStdString() + " not found"});
  }
}

void QtAppHandle::read_frame_topics(FrameTopicsDone done) {
  // The page's own get_topics, so the frame shows exactly what the page would be answered.
  const Responder respond = [done](Result<std::string> answer) {
    // An error answer becomes nullopt, so the frame is served without topics.
    done(answer ? std::optional(std::move(*answer)) : std::nullopt);
  };
  // With no commands set, or no get_topics command, `done` is called at once, so the document does
  // not wait for nothing.
  if (!app_commands_ || !app_commands_("get_topics", "", respond)) done(std::nullopt);
}

void QtAppHandle::forget_window(WebWindow* window) {
  std::lock_guard lock(windows_mutex_);
  // The search is by pointer, not label. A new window may already hold the closed one's label and
  // must not be removed.
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if (it->second == window) {
      windows_.erase(it);
      return;
    }
  }
}

}  // namespace lumaquill::shell

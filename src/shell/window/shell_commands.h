#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "result.h"

namespace lumaquill::shell {

// Options of a web-view window that a page asks for.
struct WindowOptions {
  QString label;
  QUrl url;  // already resolved and on the app's origin
  QString title;
  int width = 800;
  int height = 600;
  bool resizable = true;
  bool center = false;
  bool shown = true;  // false: created hidden, shown later (the main window of a background start)
};

// What the shell's own page-callable operations act on. Implemented by the application handle;
// tests use a recording fake. Main thread.
class ShellCommandTarget {
 public:
  virtual ~ShellCommandTarget() = default;
  virtual QStringList window_labels() const = 0;
  virtual Result<void> focus_window(const QString& label) = 0;
  virtual Result<void> create_window(const WindowOptions& options) = 0;
  virtual void close_window(const QString& label) = 0;
  virtual Result<void> open_url(const QUrl& url) = 0;
  virtual void notify(const QString& title, const QString& body) = 0;
  // A native folder dialog over the main window: the chosen path, or nullopt when cancelled.
  virtual std::optional<QString> choose_folder(const QString& title, const QString& start) = 0;
};

// True for the names of the shell's own operations ("window:list", "opener:open_url", ...), which
// are checked against the calling window; every other name is an application command.
bool is_shell_command(const QString& name);

// Whether a window with this label may call this shell operation: the capability table of the
// bundle configuration. Labels are compared whole and case-sensitively.
bool shell_command_allowed(const QString& caller_label, const QString& name);

// Runs a shell operation for the window `caller_label` with its JSON object arguments; answers
// JSON text. A refused call fails and does nothing. Main thread.
Result<std::string> run_shell_command(ShellCommandTarget& target, const QString& caller_label,
                                      const QString& name, const QString& args_json);

}  // namespace lumaquill::shell

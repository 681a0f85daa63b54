#include "lib.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "autostart/autostart_entry.h"
#include "build_config.h"
#include "dispatcher.h"
#include "launch_help.h"
#include "launch_options.h"
#include "managed_state.h"
#include "quick_add/add_word_request.h"
#include "setup.h"
#include "shell/instance/single_instance.h"
#include "shell/page/app_origin.h"
#include "shell/platform/desktop_selection.h"
#include "shell/platform/engine_output.h"
#include "shell/platform/engine_preflight.h"
#include "shell/platform/quit_on_signals.h"
#include "shell/qt_app_handle.h"
#include "tray/tray.h"

namespace lumaquill {

namespace {

// The exit status of a command line that cannot be understood, as getopt-based tools use it.
constexpr int command_line_error = 2;

// The XDG data directory named after the application identifier; empty when there is none.
std::filesystem::path application_data_dir() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return {};
  return std::filesystem::path(
      QDir(base).filePath(QString::fromLatin1(build_config::app_id)).toStdString());
}

// The command line before the QApplication exists (it may take Qt's own arguments out).
QStringList raw_arguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

// The theme's icon when LumaQuill is installed, else the image compiled into the program.
QIcon application_icon() {
  return QIcon::fromTheme(QString::fromLatin1(build_config::app_id),
                          QIcon(QStringLiteral(":/icons/32x32.png")));
}

// The start-at-login entry; its Exec starts this very program.
std::shared_ptr<autostart::AutostartEntry> autostart_entry() {
  auto launcher = autostart::launcher_command(QCoreApplication::applicationFilePath().toStdString(),
                                              build_config::app_id, build_config::product_name,
                                              qEnvironmentVariable("PATH").toStdString());
  return std::make_shared<autostart::AutostartEntry>(
      autostart::autostart_dir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
      build_config::app_id, std::move(launcher));
}

// Ends the process without running destructors: the scheduler thread and the start-up tasks
// may still hold shared state, and they simply end with the process.
[[noreturn]] void end_process(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

void report_setup_failure(const Error& error) {
  std::fprintf(stderr, "error while running LumaQuill setup: %s\n", error.message.c_str());
}

// Leaves the word for the page (which takes it when it loads, or now on the event) and shows the
// window; the page moves to the words page itself.
void request_add_word(AppHandle& app, quick_add::AddWordRequests& requests,
                      const LaunchOptions::AddWord& request) {
  const QString text = request.text ? *request.text : shell::selected_or_copied_text();
  requests.put(quick_add::requested_word(text.toStdString()));
  app.emit_event("add-word-requested", "null");
  tray::show_main_window(app);
}

}  // namespace

int run(int argc, char* argv[]) {
  const QStringList command_line = raw_arguments(argc, argv);
  // Answered before the QApplication exists: they need no display, and never reach a running
  // instance.
  const auto parsed = launch_options(command_line);
  if (!parsed) {
    std::fprintf(stderr, "%s: %s\n%s\n", build_config::product_name,
                 parsed.error().message.c_str(), usage_line().c_str());
    return command_line_error;
  }
  const LaunchOptions& options = *parsed;
  if (options.help || options.version) {
    const std::string text = options.help ? help_text() : version_line() + "\n";
    std::fputs(text.c_str(), stdout);
    return EXIT_SUCCESS;
  }
  // All three must be in place before the QApplication exists.
  shell::quiet_engine_output(options.verbose);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  shell::register_app_scheme();

  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(build_config::product_name));
  QApplication::setApplicationVersion(QString::fromLatin1(build_config::version));
  QApplication::setDesktopFileName(QString::fromLatin1(build_config::app_id));
  // The application lives in the tray: the hidden main window is not a reason to end.
  QApplication::setQuitOnLastWindowClosed(false);

  std::unique_ptr<shell::SingleInstance> instance;
  switch (shell::SingleInstance::claim(QString::fromLatin1(build_config::app_id),
                                       QApplication::arguments(), QDir::currentPath(), instance)) {
    case shell::SingleInstance::Role::handed_over:
      return 0;
    case shell::SingleInstance::Role::refused:
      return EXIT_FAILURE;
    case shell::SingleInstance::Role::primary:
      break;
  }
  // Only the running instance starts the web engine, so only it can be refused (a start that
  // hands over needs none); before anything exists that the refusal would leave behind.
  if (const auto refusal = shell::engine_refusal(shell::this_engine_start(command_line))) {
    std::fprintf(stderr, "%s\n", refusal->c_str());
    instance.reset();
    return EXIT_FAILURE;
  }

  auto handle = std::make_shared<shell::QtAppHandle>();
  auto state = std::make_shared<ManagedState>();
  handle->set_app_commands([state, app = handle.get()](const std::string& name,
                                                       const std::string& args_json,
                                                       const Responder& respond) {
    return dispatch(name, args_json, *state, *app, respond);
  });
  state->manage(autostart_entry());
  const auto add_word_requests = std::make_shared<quick_add::AddWordRequests>();
  state->manage(add_word_requests);
  // A later start shows the window, unless it is a background start (a login while one runs);
  // one with --add-word shows it with the word to add.
  QObject::connect(instance.get(), &shell::SingleInstance::another_instance_started, instance.get(),
                   [app = handle.get(), add_word_requests](const QStringList& arguments) {
                     const auto later = launch_options(arguments);
                     // A start refuses a command line it does not understand before handing over.
                     if (!later) return;
                     if (later->add_word) {
                       request_add_word(*app, *add_word_requests, *later->add_word);
                     } else if (!later->background) {
                       tray::show_main_window(*app);
                     }
                   });
  // Ctrl+C and a logout end the process as Quit does.
  const shell::QuitOnSignals quit_on_signals([app = handle.get()] { app->exit(0); });

  handle->open_main_window(!options.background || options.add_word.has_value());
  // Looking the icon up in the theme takes milliseconds the page's load no longer waits for; the
  // window has it before it is first drawn.
  QApplication::setWindowIcon(application_icon());
  if (options.add_word) request_add_word(*handle, *add_word_requests, *options.add_word);
  // The database opens while the event loop runs the window; when it cannot, start-up stops as
  // when any other step fails, its window closed by the loop's end.
  auto database_failed = [app = handle.get()](const Error& error) {
    report_setup_failure(error);
    app->exit(EXIT_FAILURE);
  };
  if (auto ready = setup(handle, *state, application_data_dir(), database_failed); !ready) {
    report_setup_failure(ready.error());
    instance.reset();
    end_process(EXIT_FAILURE);
  }

  const int status = QApplication::exec();
  handle->destroy_windows();
  // Frees the single-instance socket and lock for the next start.
  instance.reset();
  end_process(status);
}

}  // namespace lumaquill

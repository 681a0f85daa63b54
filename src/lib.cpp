#include "lib.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "build_config.h"
#include "dispatcher.h"
#include "managed_state.h"
#include "setup.h"
#include "shell/app_origin.h"
#include "shell/qt_app_handle.h"
#include "shell/single_instance.h"
#include "tray/tray.h"

namespace lumaquill {

namespace {

// The XDG data directory named after the application identifier; empty when there is none.
std::filesystem::path application_data_dir() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return {};
  return std::filesystem::path(
      QDir(base).filePath(QString::fromLatin1(build_config::app_id)).toStdString());
}

// Ends the process without running destructors: the scheduler thread and the start-up tasks
// may still hold shared state, and they simply end with the process.
[[noreturn]] void end_process(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

int run(int argc, char* argv[]) {
  // Both must be in place before the QApplication exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  shell::register_app_scheme();

  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(build_config::product_name));
  QApplication::setApplicationVersion(QString::fromLatin1(build_config::version));
  QApplication::setDesktopFileName(QString::fromLatin1(build_config::app_id));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/32x32.png")));
  // The application lives in the tray: the hidden main window is not a reason to end.
  QApplication::setQuitOnLastWindowClosed(false);

  std::unique_ptr<shell::SingleInstance> instance;
  if (shell::SingleInstance::claim(QString::fromLatin1(build_config::app_id),
                                   QApplication::arguments(), QDir::currentPath(),
                                   instance) == shell::SingleInstance::Role::handed_over) {
    return 0;
  }

  auto handle = std::make_shared<shell::QtAppHandle>();
  auto state = std::make_shared<ManagedState>();
  handle->set_app_commands([state, app = handle.get()](const std::string& name,
                                                       const std::string& args_json,
                                                       const Responder& respond) {
    return dispatch(name, args_json, *state, *app, respond);
  });
  QObject::connect(instance.get(), &shell::SingleInstance::another_instance_started, instance.get(),
                   [app = handle.get()] { tray::show_main_window(*app); });

  handle->open_main_window();
  if (auto ready = setup(handle, *state, application_data_dir()); !ready) {
    std::fprintf(stderr, "error while running LumaQuill setup: %s\n",
                 ready.error().message.c_str());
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

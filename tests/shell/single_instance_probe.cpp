// A separate process for the single-instance tests: claims the instance for the application id in
// argv[1] with the remaining arguments, prints its role, and as the running instance prints each
// handover as "handover <working directory> <arguments...>" until it is killed. With the argument
// "--exit-now" the running instance ends at once by exit(3), as a library giving up would.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

#include "shell/instance/single_instance.h"

using lumaquill::shell::SingleInstance;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto arguments = app.arguments();
  if (arguments.size() < 2) return 2;

  std::unique_ptr<SingleInstance> instance;
  const auto role =
      SingleInstance::claim(arguments.at(1), arguments.mid(2), QDir::currentPath(), instance);
  QTextStream out(stdout);
  if (role == SingleInstance::Role::handed_over) {
    out << "handed_over" << Qt::endl;
    return 0;
  }
  if (role == SingleInstance::Role::refused) {
    out << "refused" << Qt::endl;
    return 1;
  }
  out << (instance->is_listening() ? "primary" : "further") << Qt::endl;
  if (arguments.contains(QStringLiteral("--exit-now"))) std::exit(3);
  QObject::connect(instance.get(), &SingleInstance::another_instance_started, &app,
                   [&out](const QStringList& handed_arguments, const QString& working_directory) {
                     out << "handover " << working_directory << ' ' << handed_arguments.join(' ')
                         << Qt::endl;
                   });
  return app.exec();
}

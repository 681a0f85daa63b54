#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace lumaquill::shell {

// One running instance per user: a per-user local socket named after the application identifier.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Role {
    primary,      // this process is the running instance; keep the returned object alive
    handed_over,  // another instance runs and took our arguments: exit with status 0
  };

  // Needs a QCoreApplication/QApplication, and must run before any window, tray item or data
  // directory exists. Main thread.
  static Role claim(const QString& app_id, const QStringList& arguments,
                    const QString& working_directory, std::unique_ptr<SingleInstance>& instance);

 signals:
  // In the running instance, once per later start.
  void another_instance_started(const QStringList& arguments, const QString& working_directory);
};

}  // namespace lumaquill::shell

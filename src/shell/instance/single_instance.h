#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;
class QThread;

namespace lumaquill::shell {

// One running instance per user: a per-user local socket named after the application identifier
// and the user id, in $XDG_RUNTIME_DIR (or the temporary folder when that is unset), reachable only
// by that user. A lock file beside it decides which of several simultaneous starts becomes the
// running instance; a lock left by a crashed instance counts as free, and only the lock holder
// removes a stale socket.
//
// The running instance answers on a worker thread of its own, so a busy main thread never keeps a
// later start waiting, and garbage or half messages are dropped there.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Role {
    primary,      // this process is the running instance; keep the returned object alive
    handed_over,  // another instance runs and took our arguments: exit with status 0
    refused,      // another instance's process holds the lock but does not answer (stopped or
                  // hung); claim() said so on stderr: exit with a non-zero status
  };

  // Needs a QCoreApplication/QApplication, and must run before any window, tray item or data
  // directory exists. Main thread. Blocks for at most a few seconds.
  //
  // A live process holding the lock is never joined by a second instance: when it does not
  // answer, the role is refused. When the socket at our path belongs to another user, or the lock
  // cannot be taken at all (the folder refuses it), this process starts as a further instance: the
  // role is primary, but `instance` listens for nothing.
  //
  // The running instance's socket and lock go when `instance` is destroyed, and also when the
  // process ends by exit() first (a library that gives up on start-up): a failed start leaves
  // nothing behind.
  static Role claim(const QString& app_id, const QStringList& arguments,
                    const QString& working_directory, std::unique_ptr<SingleInstance>& instance);

  ~SingleInstance() override;

  // Whether later starts reach this instance (false for a further instance).
  bool is_listening() const { return listener_thread_ != nullptr; }

 signals:
  // In the running instance, once per later start. Emitted on the listener's worker thread.
  void another_instance_started(const QStringList& arguments, const QString& working_directory);

 private:
  explicit SingleInstance(std::unique_ptr<QLockFile> lock);
  static void become_running_instance(const QString& path, std::unique_ptr<QLockFile> lock,
                                      std::unique_ptr<SingleInstance>& instance);
  void listen(const QString& server_path);

  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QThread> listener_thread_;
};

}  // namespace lumaquill::shell

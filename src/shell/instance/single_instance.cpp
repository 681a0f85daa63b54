#include "shell/instance/single_instance.h"

#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "build_config.h"

#include "shell/instance/instance_message.h"

namespace lumaquill::shell {

namespace {

using instance_message::Handover;

// The lock holder may not be listening yet (it took the lock a moment ago) or may be shutting
// down; retry that long before giving up on it.
constexpr int claim_deadline_ms = 3000;
constexpr int retry_pause_ms = 50;
constexpr int connect_timeout_ms = 1000;
constexpr int acknowledgement_timeout_ms = 3000;
// A later start writes its whole message at once; anything slower is not one of ours.
constexpr int message_deadline_ms = 5000;

QString server_path(const QString& app_id) {
  auto directory = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (directory.isEmpty() || !QFileInfo(directory).isDir()) directory = QDir::tempPath();
  return QDir(directory).filePath(QStringLiteral("%1-%2").arg(app_id).arg(::getuid()));
}

// In a shared temporary folder another user could put a socket at our path to collect the
// arguments of our later starts: only talk to a socket we own.
bool owned_by_someone_else(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.ownerId() != ::getuid();
}

void say_holder_does_not_answer(const QLockFile& lock) {
  qint64 pid = 0;
  QString host;
  QString application;
  const auto name = build_config::display_name;
  if (lock.getLockInfo(&pid, &host, &application)) {
    std::fprintf(stderr,
                 "%s is running (process %lld) but does not answer, so no second one starts. "
                 "If it hangs, end it (kill %lld) and start %s again.\n",
                 name, static_cast<long long>(pid), static_cast<long long>(pid), name);
  } else {
    std::fprintf(stderr, "%s is running but does not answer, so no second one starts.\n", name);
  }
}

// What an exit() before the running instance's orderly end removes: its socket, and its lock
// while this process holds it. Paths kept as plain strings, for the exit handler.
struct Leftovers {
  std::string socket;
  std::string lock;
};
Leftovers& leftovers() {
  static Leftovers paths;
  return paths;
}

void remove_leftovers() {
  auto& paths = leftovers();
  if (paths.socket.empty()) return;
  ::unlink(paths.socket.c_str());
  ::unlink(paths.lock.c_str());
}

enum class HandoverResult { delivered, no_listener, unanswered };

HandoverResult hand_over(const QString& path, const Handover& handover) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(connect_timeout_ms)) return HandoverResult::no_listener;

  socket.write(instance_message::encode(handover));
  const QDeadlineTimer deadline(acknowledgement_timeout_ms);
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
      return HandoverResult::unanswered;
    }
  }
  while (socket.bytesAvailable() == 0) {
    if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      return HandoverResult::unanswered;
    }
  }
  char answer = 0;
  const bool acknowledged = socket.getChar(&answer) && answer == instance_message::acknowledgement;
  return acknowledged ? HandoverResult::delivered : HandoverResult::unanswered;
}

// Lives on the listener thread: accepts later starts, reads one frame from each and answers it.
class Listener : public QObject {
 public:
  using OnHandover = std::function<void(const Handover&)>;

  explicit Listener(OnHandover on_handover) : on_handover_(std::move(on_handover)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] { accept_pending(); });
  }

  bool listen(const QString& path) {
    // Only the lock holder gets here, so a socket at the path is a crashed instance's leftover.
    QLocalServer::removeServer(path);
    return server_.listen(path);
  }

 private:
  void accept_pending() {
    while (auto* socket = server_.nextPendingConnection()) {
      socket->setReadBufferSize(instance_message::header_size + instance_message::max_body_size +
                                1);
      connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { read_from(socket); });
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QTimer::singleShot(message_deadline_ms, socket, [socket] { drop(socket); });
    }
  }

  void read_from(QLocalSocket* socket) {
    // The socket's own read buffer is the per-connection buffer; peek until a frame is whole.
    const auto decoded = instance_message::decode(socket->peek(socket->bytesAvailable()));
    switch (decoded.status) {
      case instance_message::Status::incomplete:
        return;
      case instance_message::Status::invalid:
        drop(socket);
        return;
      case instance_message::Status::complete:
        on_handover_(*decoded.handover);
        socket->putChar(instance_message::acknowledgement);
        socket->disconnectFromServer();  // flushes the acknowledgement first
        return;
    }
  }

  static void drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
  }

  QLocalServer server_{this};
  OnHandover on_handover_;
};

}  // namespace

SingleInstance::SingleInstance(std::unique_ptr<QLockFile> lock) : lock_(std::move(lock)) {}

SingleInstance::~SingleInstance() {
  if (lock_) leftovers() = {};
  if (listener_thread_) {
    listener_thread_->quit();
    listener_thread_->wait();
  }
}

SingleInstance::Role SingleInstance::claim(const QString& app_id, const QStringList& arguments,
                                           const QString& working_directory,
                                           std::unique_ptr<SingleInstance>& instance) {
  const auto path = server_path(app_id);
  auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
  // The running instance holds the lock for its whole life: only a dead holder makes it stale.
  lock->setStaleLockTime(0);

  const QDeadlineTimer deadline(claim_deadline_ms);
  bool holder_may_answer = true;
  for (;;) {
    if (lock->tryLock(0)) {
      become_running_instance(path, std::move(lock), instance);
      return Role::primary;
    }
    if (lock->error() != QLockFile::LockFailedError || owned_by_someone_else(path)) break;
    // Looked at after the lock, so a holder that ended meanwhile leaves its lock to us.
    if (!holder_may_answer) {
      say_holder_does_not_answer(*lock);
      return Role::refused;
    }

    const auto result = hand_over(path, {arguments, working_directory});
    if (result == HandoverResult::delivered) return Role::handed_over;
    holder_may_answer = result == HandoverResult::no_listener && !deadline.hasExpired();
    if (holder_may_answer) QThread::msleep(retry_pause_ms);
  }
  // The lock cannot be taken, or the socket is another user's: run as a further instance.
  instance.reset(new SingleInstance(nullptr));
  return Role::primary;
}

void SingleInstance::become_running_instance(const QString& path, std::unique_ptr<QLockFile> lock,
                                             std::unique_ptr<SingleInstance>& instance) {
  leftovers() = {path.toStdString(), lock->fileName().toStdString()};
  [[maybe_unused]] static const bool exit_handler_registered = std::atexit(remove_leftovers) == 0;
  instance.reset(new SingleInstance(std::move(lock)));
  instance->listen(path);
}

void SingleInstance::listen(const QString& server_path) {
  auto thread = std::make_unique<QThread>();
  auto* listener = new Listener([this](const Handover& handover) {
    emit another_instance_started(handover.arguments, handover.working_directory);
  });
  listener->moveToThread(thread.get());
  // Deferred deletions still run on the thread after its loop ended: the server closes (and
  // removes its socket file) on its own thread.
  connect(thread.get(), &QThread::finished, listener, &QObject::deleteLater);
  thread->start();

  bool listening = false;
  QMetaObject::invokeMethod(
      listener, [listener, &server_path] { return listener->listen(server_path); },
      Qt::BlockingQueuedConnection, &listening);
  if (!listening) {
    // Later starts will find nobody answering and run as further instances.
    thread->quit();
    thread->wait();
    return;
  }
  listener_thread_ = std::move(thread);
}

}  // namespace lumaquill::shell

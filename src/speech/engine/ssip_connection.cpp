/*
 * Keeps one SSIP stream to speech-dispatcher. open connects a non-blocking unix socket and starts
 * a reader thread; ask sends a command and blocks on a condition variable until the reader queues
 * a reply or the connection is lost. The mutex guards replies_, lost_ and closing_, which the
 * caller and the reader thread share. Replies are matched to commands only by their order, so a
 * timeout or a failed send ends the connection through lose. The destructor shuts the socket down
 * and joins the reader before it closes the descriptor.
 */
#include "speech/engine/ssip_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace lumaquill::speech {
namespace {

using Clock = std::chrono::steady_clock;

int milliseconds_until(Clock::time_point deadline) {
  // Rounded up, so a deadline 0.3 ms away gives poll 1 ms rather than 0, and clamped to 0 once the
  // deadline has passed.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<decltype(left)>(left, 0));
}

Error not_connected(const std::string& path, int error) {
  return Error{"speech service: cannot connect to " + path + ": " +
               std::error_code(error, std::system_category()).message()};
}

}  // namespace

Result<std::unique_ptr<SsipConnection>> SsipConnection::open(const std::string& path,
                                                             std::chrono::milliseconds wait,
                                                             Listener listener) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An empty or too long path is reported as ENAMETOOLONG; a path shorter than sun_path keeps a
  // terminator because the address starts zeroed and memcpy copies no NUL.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) {
    return not_connected(path, ENAMETOOLONG);
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (handle < 0) return not_connected(path, errno);
  const auto deadline = Clock::now() + wait;
  // A unix socket answers a connect at once, unless the service's backlog is full.
  while (::connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    const int error = errno;
    // EAGAIN and EINTR are retried every 5 ms until the deadline; any other error, or a passed
    // deadline, closes the socket and fails.
    if ((error == EAGAIN || error == EINTR) && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    ::close(handle);
    return not_connected(path, error);
  }
  std::unique_ptr<SsipConnection> connection(new SsipConnection(handle, std::move(listener)));
  // The raw pointer stays valid because the destructor joins this thread before the object goes.
  connection->reader_ = std::thread([reader = connection.get()] { reader->read_until_lost(); });
  return connection;
}

SsipConnection::SsipConnection(int handle, Listener listener)
    : socket_(handle), listener_(std::move(listener)) {}

SsipConnection::~SsipConnection() {
  bool lost = false;
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, and the reader checks it under the lock before each listener call, so no
    // listener call starts after this point.
    closing_ = true;
    lost = lost_;
  }
  constexpr std::string_view quit = "QUIT\r\n";
  if (!lost) {
    static_cast<void>(::send(socket_, quit.data(), quit.size(), MSG_NOSIGNAL | MSG_DONTWAIT));
  }
  ::shutdown(socket_, SHUT_RDWR);
  // The shutdown above wakes the reader's poll and makes its recv return 0, so this join ends; the
  // descriptor is closed only afterwards, so it cannot be reused while the reader still holds it.
  if (reader_.joinable()) reader_.join();
  ::close(socket_);
}

std::optional<ssip::Reply> SsipConnection::ask(std::string_view text,
                                               std::chrono::milliseconds wait) {
  const auto deadline = Clock::now() + wait;
  {
    const std::lock_guard lock(mutex_);
    if (lost_) return std::nullopt;
  }
  if (!send_all(text, deadline)) {
    lose();
    return std::nullopt;
  }
  std::unique_lock lock(mutex_);
  // The wait ends when the reader has queued a reply or marked the connection lost; false means
  // the deadline passed with neither.
  if (!replied_.wait_until(lock, deadline, [this] { return lost_ || !replies_.empty(); })) {
    lock.unlock();
    // A reply that comes later would answer the next command: the stream is out of step.
    lose();
    return std::nullopt;
  }
  // Woken by the loss of the connection rather than by a reply.
  if (replies_.empty()) return std::nullopt;
  ssip::Reply reply = std::move(replies_.front());
  replies_.pop_front();
  return reply;
}

bool SsipConnection::is_open() const {
  const std::lock_guard lock(mutex_);
  return !lost_;
}

bool SsipConnection::send_all(std::string_view text, Clock::time_point deadline) {
  while (!text.empty()) {
    const ssize_t sent = ::send(socket_, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      text.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd writable{socket_, POLLOUT, 0};
    // A poll that fails or times out before the deadline just loops to send again; only after the
    // deadline does the send give up.
    if (::poll(&writable, 1, milliseconds_until(deadline)) <= 0 && Clock::now() >= deadline) {
      return false;
    }
  }
  return true;
}

void SsipConnection::read_until_lost() {
  ssip::ReplyReader reader;
  std::array<char, 4096> buffer{};
  while (true) {
    pollfd readable{socket_, POLLIN, 0};
    // Waits with no timeout: the thread ends only when the socket is shut down, the peer closes
    // it, or the service sends a malformed reply.
    if (::poll(&readable, 1, -1) < 0 && errno != EINTR) break;
    const ssize_t got = ::recv(socket_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // Zero bytes means the service closed the stream.
    if (got <= 0) break;
    auto replies = reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    // A reply that breaks the protocol ends the connection, since later replies could no longer be
    // matched to commands.
    if (!replies) break;
    for (ssip::Reply& reply : *replies) {
      if (reply.is_event()) {
        const auto event = ssip::event_of(reply);
        bool closing = false;
        {
          const std::lock_guard lock(mutex_);
          closing = closing_;
        }
        // The event is handed over outside the mutex, so a listener that calls is_open does not
        // deadlock; events that event_of cannot read are dropped.
        if (event && !closing && listener_.on_event) listener_.on_event(*event);
        continue;
      }
      const std::lock_guard lock(mutex_);
      replies_.push_back(std::move(reply));
      replied_.notify_all();
    }
  }
  bool closing = false;
  {
    const std::lock_guard lock(mutex_);
    // Marks the loss and wakes any ask still waiting, which then returns nullopt.
    lost_ = true;
    closing = closing_;
    replied_.notify_all();
  }
  if (!closing && listener_.on_lost) listener_.on_lost();
}

void SsipConnection::lose() {
  {
    const std::lock_guard lock(mutex_);
    // Only the socket is shut down here; the reader thread sees the end and calls on_lost unless
    // closing, and the descriptor stays open until the destructor.
    lost_ = true;
    replied_.notify_all();
  }
  ::shutdown(socket_, SHUT_RDWR);
}

}  // namespace lumaquill::speech

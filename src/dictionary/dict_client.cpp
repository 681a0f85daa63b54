#include "dictionary/dict_client.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

namespace lumaquill::dictionary {
namespace {

using Clock = std::chrono::steady_clock;

class Socket {
 public:
  explicit Socket(int descriptor) : descriptor_(descriptor) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket(Socket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  ~Socket() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

struct AddressList {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

std::string seconds_text(std::chrono::milliseconds limit) {
  const auto count = limit.count();
  if (count % 1000 == 0) {
    return std::to_string(count / 1000) + (count == 1000 ? " second" : " seconds");
  }
  return std::to_string(count) + " ms";
}

int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Waits until `events` happen on the socket or the deadline passes (false).
bool wait_for(const Socket& socket, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd polled{socket.get(), events, 0};
    const int ready = ::poll(&polled, 1, milliseconds_until(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

class Conversation {
 public:
  Conversation(const ServerAddress& server, const Limits& limits)
      : server_(server), limits_(limits) {}

  Result<std::vector<Definition>> run(Request request, const std::string& command) {
    auto socket = connect();
    if (!socket) return socket.error();
    const auto deadline = Clock::now() + limits_.answer;
    AnswerReader reader(request);
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
      if (!wait_for(*socket, POLLIN, deadline)) {
        return failure("did not answer within " + seconds_text(limits_.answer));
      }
      const auto received = ::recv(socket->get(), buffer.data(), buffer.size(), 0);
      if (received < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      const auto step =
          received > 0
              ? reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(received)))
              : reader.end_of_stream();
      if (step == AnswerReader::Step::done) break;
      if (step == AnswerReader::Step::send_request) {
        if (auto sent = send_all(*socket, command, deadline); !sent) return sent.error();
      }
    }
    const auto& result = *reader.result();
    if (!result) return failure(result.error().message);
    return *result;
  }

 private:
  Error failure(const std::string& what) const {
    return Error{"the dictionary server at " + server_.text + " " + what};
  }

  Error not_running() const {
    return Error{"no dictionary server at " + server_.text +
                 " (install dictd and a dictionary, e.g. dict-wn)"};
  }

  // The first address of the host that accepts; refused everywhere means no server.
  Result<Socket> connect() const {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const auto port = std::to_string(server_.port);
    if (const int status = ::getaddrinfo(server_.host.c_str(), port.c_str(), &hints, &found);
        status != 0) {
      return Error{"cannot find the dictionary server's host " + server_.host + ": " +
                   ::gai_strerror(status)};
    }
    const std::unique_ptr<addrinfo, AddressList> addresses(found);
    const auto deadline = Clock::now() + limits_.connect;
    bool timed_out = false;
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
      Socket socket(::socket(address->ai_family,
                             address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                             address->ai_protocol));
      if (socket.get() < 0) continue;
      if (::connect(socket.get(), address->ai_addr, address->ai_addrlen) == 0) return socket;
      if (errno != EINPROGRESS) continue;
      if (!wait_for(socket, POLLOUT, deadline)) {
        timed_out = true;
        continue;
      }
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
        return socket;
      }
    }
    if (timed_out) {
      return failure("did not accept the connection within " + seconds_text(limits_.connect));
    }
    return not_running();
  }

  Result<void> send_all(const Socket& socket, std::string_view bytes,
                        Clock::time_point deadline) const {
    while (!bytes.empty()) {
      if (!wait_for(socket, POLLOUT, deadline)) {
        return failure("did not answer within " + seconds_text(limits_.answer));
      }
      const auto sent = ::send(socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return failure("closed the connection before it answered");
      }
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return {};
  }

  const ServerAddress& server_;
  const Limits& limits_;
};

// The word as one quoted argument: a backslash escapes quotes and backslashes, and a control
// character, a line break above all, would end the command, so it goes as a space.
std::string quoted_argument(std::string_view word) {
  std::string quoted = "\"";
  for (const char byte : word) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code == 0x7F) {
      quoted += ' ';
      continue;
    }
    if (byte == '"' || byte == '\\') quoted += '\\';
    quoted += byte;
  }
  return quoted + "\"";
}

}  // namespace

Result<std::vector<Definition>> define_word(const ServerAddress& server, std::string_view database,
                                            std::string_view word, const Limits& limits) {
  const std::string command =
      "DEFINE " + std::string(database) + " " + quoted_argument(word) + "\r\nQUIT\r\n";
  return Conversation(server, limits).run(Request::define, command);
}

Result<std::vector<Definition>> show_databases(const ServerAddress& server, const Limits& limits) {
  return Conversation(server, limits).run(Request::show_databases, "SHOW DB\r\nQUIT\r\n");
}

}  // namespace lumaquill::dictionary

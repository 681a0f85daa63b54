/*
 * Holds one DICT conversation per call over TCP. It first finds the host and connects within
 * limits.connect, then polls and reads until the AnswerReader reports done. Each received chunk is
 * fed to the reader, and the command is sent when the reader says the greeting has arrived. Every
 * error becomes a sentence that names the server. define_word and show_databases only build the
 * command and shape the reader's result.
 */
#include "dictionary/dict_client.h"

#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <string>
#include <utility>

#include "dictionary/first_connection.h"
#include "dictionary/host_addresses.h"
#include "dictionary/socket.h"

namespace lumaquill::dictionary {
namespace {

// Whole seconds read as seconds, other values as milliseconds: 1000 gives "1 second", 2000 gives
// "2 seconds", 0 gives "0 seconds" and 1500 gives "1500 ms".
std::string seconds_text(std::chrono::milliseconds limit) {
  const auto count = limit.count();
  if (count % 1000 == 0) {
    return std::to_string(count / 1000) + (count == 1000 ? " second" : " seconds");
  }
  return std::to_string(count) + " ms";
}

// Holds references to the server and limits, so both must outlive the object. In define_word and
// show_databases the Conversation is a temporary that ends with its statement.
class Conversation {
 public:
  Conversation(const ServerAddress& server, const Limits& limits)
      : server_(server), limits_(limits) {}

  // Sends `command` after the greeting and feeds the answer to `reader` until it is done.
  Result<std::vector<Definition>> run(AnswerReader& reader, const std::string& command) {
    auto socket = connect();
    if (!socket) return socket.error();
    // The answer limit starts once connected and covers the greeting, the send and the whole
    // answer; send_all shares this deadline.
    const auto deadline = Clock::now() + limits_.answer;
    // Each recv takes at most 64 KiB. That is the "one read" that the reader's memory bound allows
    // on top of max_answer_bytes.
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
      if (!wait_for(*socket, POLLIN, deadline)) {
        return failure("did not answer within " + seconds_text(limits_.answer));
      }
      const auto received = ::recv(socket->get(), buffer.data(), buffer.size(), 0);
      // Interrupted or would-block reads go back to wait_for, so the deadline still applies. Any
      // other negative result falls through to end_of_stream and counts as a close unless the
      // answer was already whole.
      if (received < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      const auto step =
          received > 0
              ? reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(received)))
              : reader.end_of_stream();
      if (step == AnswerReader::Step::done) break;
      // The command ends with QUIT, so the server closes the connection after its answer.
      if (step == AnswerReader::Step::send_request) {
        if (auto sent = send_all(*socket, command, deadline); !sent) return sent.error();
      }
    }
    const auto& result = *reader.result();
    // The reader's error text finishes the sentence that begins with the server's address.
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

  // The first address of the host that accepts; refused everywhere means no server. Finding
  // the host counts against the same limit.
  Result<Socket> connect() const {
    // One deadline covers both finding the host and connecting.
    const auto deadline = Clock::now() + limits_.connect;
    auto addresses = find_host_addresses(server_.host, server_.port, deadline);
    if (!addresses) {
      const auto& not_found = addresses.error();
      return Error{"cannot find the dictionary server's host " + server_.host + ": " +
                   (not_found.timed_out
                        ? "the name service did not answer within " + seconds_text(limits_.connect)
                        : not_found.reason)};
    }
    auto socket = connect_first(*addresses, deadline);
    if (socket) return std::move(socket).value();
    // A refusal, including a host with no addresses, means no server is listening there.
    if (socket.error() == NoConnection::timed_out) {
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
      // MSG_NOSIGNAL makes a peer that has closed return an error instead of raising SIGPIPE. A
      // partial send leaves the rest of the view for the next pass.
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
  // Works byte by byte. UTF-8 bytes are all 0x80 or above, so they pass through unchanged. For
  // example, a"b followed by a newline becomes "a\"b ".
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
  // `database` goes into the command unquoted, so it must be a name that is_database_name accepts.
  const std::string command =
      "DEFINE " + std::string(database) + " " + quoted_argument(word) + "\r\nQUIT\r\n";
  AnswerReader reader(Request::define);
  return Conversation(server, limits).run(reader, command);
}

Result<DatabaseList> show_databases(const ServerAddress& server, const Limits& limits) {
  AnswerReader reader(Request::show_databases);
  auto databases = Conversation(server, limits).run(reader, "SHOW DB\r\nQUIT\r\n");
  if (!databases) return databases.error();
  // left_out is read from the reader after run(), which is when the reader has counted every
  // listed database.
  return DatabaseList{std::move(*databases), reader.left_out()};
}

}  // namespace lumaquill::dictionary

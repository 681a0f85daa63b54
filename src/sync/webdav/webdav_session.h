#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "result.h"
#include "sync/webdav/timeouts.h"

namespace lumaquill::sync::webdav {

struct Request {
  std::string method;  // "PROPFIND", "GET", "PUT", "MKCOL", "MOVE", "DELETE"
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::optional<std::string> body;   // sent when present, even empty
  // A successful answer longer than this is refused; an error's page is dropped unread.
  std::uint64_t max_response_bytes = 1 << 20;
};

struct Response {
  long status = 0;
  std::string body;
};

// Why a request got no complete answer.
struct TransferFailure {
  enum class Kind { unreachable, broken_off, timed_out, certificate, too_large, other };
  Kind kind = Kind::other;
  std::string detail;  // libcurl's description, which never holds the password
};

// One authenticated connection to a WebDAV server (libcurl keeps it open between requests).
// Certificates are verified as libcurl does by default; redirects are not followed, so the
// password never goes to another address. Requests from several threads wait for each other.
class Session {
 public:
  static Result<std::unique_ptr<Session>> create(std::string user, std::string password,
                                                 Timeouts timeouts);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() = default;

  Result<Response, TransferFailure> send(const Request& request);

 private:
  struct EasyDeleter {
    void operator()(void* handle) const;
  };
  using EasyHandle = std::unique_ptr<void, EasyDeleter>;  // a CURL*, kept out of this header
  Session(EasyHandle handle, std::string user, std::string password, Timeouts timeouts);

  std::mutex mutex_;
  EasyHandle handle_;
  std::string user_;
  std::string password_;
  Timeouts timeouts_;
};

}  // namespace lumaquill::sync::webdav

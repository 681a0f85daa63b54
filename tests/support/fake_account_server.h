#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumaquill::testing {

// One answer of the fake server.
struct ScriptedReply {
  ScriptedReply() = default;
  ScriptedReply(int status_code, std::string body_text)
      : status(status_code), body(std::move(body_text)) {}

  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;  // further response headers
  // Waited before answering (a slow server). Cut short when the server stops.
  std::chrono::milliseconds delay{0};
  // Announces ten bytes more than `body` and closes the connection after `body`.
  bool cut_short = false;
};

struct RecordedRequest {
  std::string method;
  std::string path;  // as requested, prefix included: "/api/v1/users/me"
  std::vector<std::pair<std::string, std::string>> headers;  // sorted by name
  std::string body;
  int peer_port = 0;  // the client's side of the connection: equal ports mean a reused connection

  // The value of the header with this name (any case), or nothing.
  std::optional<std::string> header(const std::string& name) const;
};

// A scripted stand-in for the account server, on 127.0.0.1. Routes are the client's paths below
// the prefix "/api/v1" ("/users/sign-in", "/users/refresh-token", "/users/me", "/app-configs");
// each answers its standing reply unless one-shot replies are queued for it, which go first, in
// order. Unscripted paths answer 404. Every request is recorded, control requests excepted.
//
// Standing replies after construction and reset(): sign-in gives the tokens "access-1" and
// "refresh-1", refresh gives "access-2", me gives a verified user with id 7, app-configs names the
// version 0.4.3 with showNotification true.
//
// Control endpoints, for test harnesses in other processes (JSON bodies):
//   POST /__fake/script  {"method","path","status","body", optional "delayMs", "contentType",
//                         "cutShort", and "once" (queue a one-shot reply instead)}
//   GET  /__fake/requests  [{"method","path","headers":[[name,value],...],"body"},...]
//   POST /__fake/reset
//
// Thread-safe. Stops on destruction, ending delayed replies early.
class FakeAccountServer {
 public:
  static constexpr const char* prefix = "/api/v1";

  // A certificate chain and its private key, PEM files.
  struct TlsIdentity {
    std::filesystem::path certificate;
    std::filesystem::path private_key;
  };

  // Listens on an ephemeral port, or on `port`, or speaks https with this identity on an ephemeral
  // port. Throws std::runtime_error when it cannot listen.
  FakeAccountServer();
  explicit FakeAccountServer(int port);
  explicit FakeAccountServer(const TlsIdentity& tls);
  FakeAccountServer(const FakeAccountServer&) = delete;
  FakeAccountServer& operator=(const FakeAccountServer&) = delete;
  ~FakeAccountServer();

  int port() const;
  std::string base_url() const;  // "http://127.0.0.1:<port>/api/v1" (https with TLS)

  void script(const std::string& method, const std::string& path, ScriptedReply reply);
  void script_once(const std::string& method, const std::string& path, ScriptedReply reply);
  std::vector<RecordedRequest> requests() const;
  // Standing replies back to the defaults, queues and the request log emptied.
  void reset();

 private:
  struct State;
  FakeAccountServer(std::unique_ptr<State> started, int port);
  std::unique_ptr<State> state_;
};

// The envelope the account server wraps its answers in.
std::string envelope(const std::string& data_json);

}  // namespace lumaquill::testing

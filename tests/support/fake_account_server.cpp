#include "fake_account_server.h"

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

namespace lumaquill::testing {
namespace {

using RouteKey = std::pair<std::string, std::string>;  // method, path below the prefix

// Built fresh on each call, so a new State and reset() start from identical standing replies; keys
// hold the path without the "/api/v1" prefix.
std::map<RouteKey, ScriptedReply> default_replies() {
  return {
      {{"POST", "/users/sign-in"},
       {200, envelope(R"({"accessToken":"access-1","refreshToken":"refresh-1"})")}},
      {{"POST", "/users/refresh-token"}, {200, envelope(R"({"accessToken":"access-2"})")}},
      {{"GET", "/users/me"},
       {200,
        envelope(
            R"({"user":{"id":7,"email":"ada@example.com","role":"user","isEmailVerified":true}})")}},
      {{"GET", "/app-configs"},
       {200, envelope(R"({"latestVersion":"0.4.3","showNotification":true})")}},
  };
}

// record_and_pick() uses this so the recorded headers hold only what the client sent.
bool is_connection_detail(const std::string& name) {
  // httplib adds the peer's and its own address as pseudo headers.
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
         name == "LOCAL_PORT";
}

// The cast to unsigned char keeps std::tolower defined for bytes above 127, which are negative as
// plain char.
std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Compares both names lowercased, so "authorization" finds "Authorization"; when a name repeats,
// the first entry in `headers` wins.
std::optional<std::string> RecordedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (lower_case(key) == lower_case(name)) return value;
  }
  return std::nullopt;
}

// The data is spliced in unchecked: envelope("{}") gives
// {"success":true,"message":"ok","data":{}}, and invalid data_json yields invalid JSON.
std::string envelope(const std::string& data_json) {
  return R"({"success":true,"message":"ok","data":)" + data_json + "}";
}

// The handler lambda holds a reference to this State, so it must outlive the listener thread; the
// destructor joins that thread while state_ still owns it.
struct FakeAccountServer::State {
  // `server` is declared before `owned`, so it binds to the object before the pointer moves;
  // moving a unique_ptr leaves the object in place, so the reference stays valid.
  State(std::unique_ptr<httplib::Server> http_server, bool speaks_tls)
      : server(*http_server), owned(std::move(http_server)), tls(speaks_tls) {}

  httplib::Server& server;
  std::unique_ptr<httplib::Server> owned;
  const bool tls;
  std::thread listener;
  // Set by the listener thread once listen_after_bind() returns, so the constructor's wait ends
  // even if the accept loop never starts.
  std::atomic<bool> listener_done = false;
  int port = 0;

  mutable std::mutex mutex;
  // Notified by the destructor so that delayed replies in handle() stop waiting.
  std::condition_variable stopping_changed;
  bool stopping = false;  // guarded by mutex
  std::map<RouteKey, ScriptedReply> standing = default_replies();
  // One-shot replies per route, served front first and ahead of the standing reply.
  std::map<RouteKey, std::deque<ScriptedReply>> queued;
  // Every non-control request in arrival order; requests() hands out copies.
  std::vector<RecordedRequest> log;

  // Runs on httplib's worker threads, possibly several at once, so all shared state goes through
  // `mutex`.
  void handle(const httplib::Request& request, httplib::Response& response) {
    if (request.path.starts_with("/__fake/")) {
      control(request, response);
      return;
    }
    // The request is logged before the delay, so a test can see it while its reply is still
    // pending.
    const ScriptedReply reply = record_and_pick(request);
    if (reply.delay.count() > 0) {
      std::unique_lock lock(mutex);
      // The mutex is released while waiting. If stopping becomes true, the wait ends early and the
      // reply is still sent.
      stopping_changed.wait_for(lock, reply.delay, [&] { return stopping; });
    }
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) response.set_header(name, value);
    if (!reply.cut_short) {
      response.set_content(reply.body, reply.content_type.c_str());
      return;
    }
    // For a 5-byte body, 15 is announced. The provider writes 5 bytes at offset 0, then returns
    // false at offset 5, so httplib drops the connection mid-body.
    response.set_content_provider(
        reply.body.size() + 10, reply.content_type.c_str(),
        [body = reply.body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          if (offset > 0) return false;  // drops the connection short of the announced length
          sink.write(body.data(), body.size());
          return true;
        });
  }

  ScriptedReply record_and_pick(const httplib::Request& request) {
    RecordedRequest recorded{request.method, request.target, {}, request.body, request.remote_port};
    for (const auto& [name, value] : request.headers) {
      if (!is_connection_detail(name)) recorded.headers.emplace_back(name, value);
    }
    // request.path has no query string. "/api/v1/users/me" keys as ("GET","/users/me"), while a
    // path without the prefix is kept whole and matches only a route scripted under that full
    // path.
    const std::string_view path(request.path);
    const RouteKey key{
        request.method,
        std::string(path.starts_with(prefix) ? path.substr(std::string_view(prefix).size())
                                             : path)};

    std::lock_guard lock(mutex);
    log.push_back(std::move(recorded));
    // A drained queue stays in the map, and the lookup falls through to the standing reply.
    if (auto queue = queued.find(key); queue != queued.end() && !queue->second.empty()) {
      ScriptedReply next = std::move(queue->second.front());
      queue->second.pop_front();
      return next;
    }
    if (auto found = standing.find(key); found != standing.end()) return found->second;
    return {404, ""};
  }

  // Control requests are never logged. Unknown /__fake/ paths answer 404 without a body.
  void control(const httplib::Request& request, httplib::Response& response) {
    if (request.method == "POST" && request.path == "/__fake/reset") {
      reset();
    } else if (request.method == "GET" && request.path == "/__fake/requests") {
      response.set_content(requests_json(), "application/json");
      return;
    } else if (request.method == "POST" && request.path == "/__fake/script") {
      // With exceptions off, bad JSON parses to a discarded value, which fails is_object() and
      // gets 400.
      const auto order = nlohmann::json::parse(request.body, nullptr, false);
      if (!order.is_object() || !order.contains("method") || !order["method"].is_string() ||
          !order.contains("path") || !order["path"].is_string()) {
        response.status = 400;
        return;
      }
      // Absent fields keep their defaults: status 200, empty body, no delay, the reply's own
      // content type, and not cut short.
      ScriptedReply reply{order.value("status", 200), order.value("body", std::string())};
      reply.delay = std::chrono::milliseconds(order.value("delayMs", 0));
      reply.content_type = order.value("contentType", reply.content_type);
      reply.cut_short = order.value("cutShort", false);
      const RouteKey key{order["method"].get<std::string>(), order["path"].get<std::string>()};
      std::lock_guard lock(mutex);
      // "once" chooses between queueing like script_once() and replacing like script().
      if (order.value("once", false)) {
        queued[key].push_back(std::move(reply));
      } else {
        standing[key] = std::move(reply);
      }
    } else {
      response.status = 404;
      return;
    }
    response.set_content("{}", "application/json");
  }

  std::string requests_json() const {
    auto list = nlohmann::json::array();
    std::lock_guard lock(mutex);
    for (const RecordedRequest& request : log) {
      list.push_back({{"method", request.method},
                      {"path", request.path},
                      {"headers", request.headers},
                      {"body", request.body}});
    }
    // The replace handler substitutes invalid UTF-8 in recorded bodies and headers instead of
    // throwing while dumping.
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  // Leaves the listener and `stopping` alone, so the server keeps serving.
  void reset() {
    std::lock_guard lock(mutex);
    standing = default_replies();
    queued.clear();
    log.clear();
  }
};

FakeAccountServer::FakeAccountServer() : FakeAccountServer(0) {}

FakeAccountServer::FakeAccountServer(int port)
    : FakeAccountServer(std::make_unique<State>(std::make_unique<httplib::Server>(), false), port) {
}

// SSLServer loads the PEM files here; if they fail, is_valid() is false, and the delegated
// constructor throws.
FakeAccountServer::FakeAccountServer(const TlsIdentity& tls)
    : FakeAccountServer(
          std::make_unique<State>(std::make_unique<httplib::SSLServer>(tls.certificate.c_str(),
                                                                       tls.private_key.c_str()),
                                  true),
          0) {}

FakeAccountServer::FakeAccountServer(std::unique_ptr<State> started, int port)
    : state_(std::move(started)) {
  State& state = *state_;
  if (!state.server.is_valid()) throw std::runtime_error("fake account server cannot set up TLS");
  // The lambda captures State by reference; state_ owns it on the heap, and FakeAccountServer
  // cannot be copied, so its address stays fixed.
  const auto handler = [&state](const httplib::Request& request, httplib::Response& response) {
    state.handle(request, response);
  };
  // The ".*" pattern sends every path of each registered method to handle().
  state.server.Get(".*", handler);
  state.server.Post(".*", handler);
  state.server.Put(".*", handler);
  state.server.Patch(".*", handler);
  state.server.Delete(".*", handler);
  state.server.Options(".*", handler);
  // Idle client connections must not hold up the end of a test for long.
  state.server.set_keep_alive_timeout(1);
  // Port 0 asks httplib for an ephemeral port; a failed bind on either branch leaves port at zero
  // or below, which throws.
  if (port == 0) {
    state.port = state.server.bind_to_any_port("127.0.0.1");
  } else if (state.server.bind_to_port("127.0.0.1", port)) {
    state.port = port;
  } else {
    state.port = -1;
  }
  if (state.port <= 0) throw std::runtime_error("fake account server cannot listen");
  // listen_after_bind() blocks until stop() or a failure; only after it returns is listener_done
  // set.
  state.listener = std::thread([&state] {
    state.server.listen_after_bind();
    state.listener_done = true;
  });
  // httplib's stop() does nothing before the accept loop runs, so a server stopped that early
  // would never end.
  while (!state.server.is_running() && !state.listener_done) {
    // Polls every millisecond until the server runs or the listener has already ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// stopping is set under the mutex, so a handler between its predicate check and its wait cannot
// miss the notify. Stopping and joining come after, so no worker is left sleeping out a delay.
FakeAccountServer::~FakeAccountServer() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->stopping_changed.notify_all();
  state_->server.stop();
  state_->listener.join();
}

int FakeAccountServer::port() const { return state_->port; }

std::string FakeAccountServer::base_url() const {
  return (state_->tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(state_->port) +
         prefix;
}

// Replaces the route's standing reply; `path` is given below the prefix, e.g. "/users/me".
void FakeAccountServer::script(const std::string& method, const std::string& path,
                               ScriptedReply reply) {
  std::lock_guard lock(state_->mutex);
  state_->standing[{method, path}] = std::move(reply);
}

// Appends to the route's queue, so several one-shot replies are served in the order scripted.
void FakeAccountServer::script_once(const std::string& method, const std::string& path,
                                    ScriptedReply reply) {
  std::lock_guard lock(state_->mutex);
  state_->queued[{method, path}].push_back(std::move(reply));
}

// The log is copied under the lock, so the caller reads it while the server keeps recording.
std::vector<RecordedRequest> FakeAccountServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->log;
}

void FakeAccountServer::reset() { state_->reset(); }

}  // namespace lumaquill::testing

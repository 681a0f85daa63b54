/*
 * Tests restore_session over a table of start-up outcomes: stored tokens or none, one-shot replies
 * that reject or fail me and the token refresh, and a server that refuses connections. Each case
 * checks the requests sent, who ends up signed in and what stays in the token store. It also
 * checks that the app gets exactly one auth-state-changed event with a null payload. ClosedPort
 * supplies an unreachable base URL by holding a bound but non-listening loopback socket.
 */
#include "user/session_restore.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fake_app_handle.h"
#include "session_fixture.h"

namespace lumaquill::testing {
namespace {

// A loopback port that is bound but never listens, so connecting to it is refused; held for the
// test so no other process takes it meanwhile.
class ClosedPort {
 public:
  // The address is zeroed, so bind gets port 0 and the system picks a free port; getsockname then
  // reads back which one.
  ClosedPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (socket_ < 0 || ::bind(socket_, generic, length) != 0 ||
        ::getsockname(socket_, generic, &length) != 0) {
      throw std::runtime_error("cannot bind a loopback port");
    }
    // The kernel reports the port in network byte order.
    port_ = ntohs(address.sin_port);
  }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  // The port is released only when the test ends.
  ~ClosedPort() { ::close(socket_); }

  std::string base_url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + FakeAccountServer::prefix;
  }

 private:
  int socket_;
  int port_ = 0;
};

struct Restore {
  const char* name;
  bool tokens_stored;
  // Several entries for one route queue several replies; SecondMeRejected relies on its two me
  // rejections being used one after the other.
  std::vector<std::pair<std::string, ScriptedReply>> one_shot;  // queued replies, by route
  bool server_down;
  std::vector<std::string> expected_requests;
  bool signed_in;
  std::optional<tokens::Tokens> tokens_after;
};

// Names the case in test output instead of a dump of its bytes.
void PrintTo(const Restore& restore, std::ostream* out) { *out << restore.name; }

const tokens::Tokens stored{"access-1", "refresh-1"};
const ScriptedReply rejected{401, R"({"message":"expired"})"};
const ScriptedReply failed{500, R"({"message":"down"})"};

// A rejected (401) or missing (404) me leads to a refresh and a retry with the new access token,
// keeping the old refresh token. A rejected refresh, or a second rejected me, clears the tokens. A
// failed refresh, a failed me or an unreachable server keeps them.
const Restore restores[] = {
    {"NoTokens", false, {}, false, {}, false, std::nullopt},
    {"MeAccepted", true, {}, false, {"me access-1"}, true, stored},
    {"MeRejectedRefreshed",
     true,
     {{"/users/me", rejected}},
     false,
     {"me access-1", "refresh refresh-1", "me access-2"},
     true,
     tokens::Tokens{"access-2", "refresh-1"}},
    {"MeNotFoundRefreshed",
     true,
     {{"/users/me", ScriptedReply{404, "{}"}}},
     false,
     {"me access-1", "refresh refresh-1", "me access-2"},
     true,
     tokens::Tokens{"access-2", "refresh-1"}},
    {"RefreshRejected",
     true,
     {{"/users/me", rejected}, {"/users/refresh-token", rejected}},
     false,
     {"me access-1", "refresh refresh-1"},
     false,
     std::nullopt},
    {"RefreshFailed",
     true,
     {{"/users/me", rejected}, {"/users/refresh-token", failed}},
     false,
     {"me access-1", "refresh refresh-1"},
     false,
     stored},
    {"MeFailed", true, {{"/users/me", failed}}, false, {"me access-1"}, false, stored},
    {"ServerUnreachable", true, {}, true, {}, false, stored},
    {"SecondMeRejected",
     true,
     {{"/users/me", rejected}, {"/users/me", rejected}},
     false,
     {"me access-1", "refresh refresh-1", "me access-2"},
     false,
     std::nullopt},
};

class SessionRestoreTest : public SessionTest, public ::testing::WithParamInterface<Restore> {};

TEST_P(SessionRestoreTest, SettlesTheSessionAndAnnouncesItOnce) {
  const Restore& restore = GetParam();
  if (restore.tokens_stored) {
    ASSERT_TRUE(store.store(stored).ok());
  }
  for (const auto& [route, reply] : restore.one_shot) {
    server.script_once(route == "/users/me" ? "GET" : "POST", route, reply);
  }
  // Built for every case, but only ServerUnreachable points the client at it.
  const ClosedPort closed;
  // Otherwise a copy of the fixture's client, aimed at the scripted server.
  const api::ApiClient client = restore.server_down ? client_for(closed.base_url()) : api;

  FakeAppHandle app;
  user::restore_session(app, client, store, users);

  EXPECT_EQ(sent(), restore.expected_requests);
  EXPECT_EQ(signed_in_user(), restore.signed_in ? std::optional(standing_user()) : std::nullopt);
  EXPECT_TRUE(same_tokens(store.load(), restore.tokens_after));
  // Whatever the outcome, the announcement is the same single event with a null payload.
  EXPECT_EQ(app.calls(), std::vector<std::string>{"event auth-state-changed null"});
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Outcomes, SessionRestoreTest, ::testing::ValuesIn(restores),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(SessionTest, RestoreLeavesAPoisonedUserStateAloneButStillAnnounces) {
  ASSERT_TRUE(store.store({"access-1", "refresh-1"}).ok());
  poison(users);

  FakeAppHandle app;
  user::restore_session(app, api, store, users);

  // The lock is still unusable afterwards, and the event goes out all the same.
  EXPECT_FALSE(users.lock().ok());
  EXPECT_EQ(app.calls(), std::vector<std::string>{"event auth-state-changed null"});
}

}  // namespace
}  // namespace lumaquill::testing

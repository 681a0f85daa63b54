// Version reading and the start-up update check against a scripted server, with the running
// version 0.4.3.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "build_config.h"
#include "fake_account_server.h"
#include "fake_app_handle.h"
#include "version/update_check.h"
#include "version/version.h"

namespace lumaquill::version {

// Shows a Version as major.minor.patch in assertion messages.
void PrintTo(const Version& version, std::ostream* out) {
  *out << version.major << '.' << version.minor << '.' << version.patch;
}

namespace {

using testing::FakeAccountServer;
using testing::FakeAppHandle;
using testing::ScriptedReply;

// Builds the enveloped app-configs reply the check reads, whose data carries latestVersion and
// showNotification.
std::string app_configs_body(const std::string& latest_version, bool show_notification) {
  nlohmann::json data = {{"latestVersion", latest_version},
                         {"showNotification", show_notification}};
  return testing::envelope(data.dump());
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  // One server serves the whole suite; SetUp resets it so scripts and recorded requests do not
  // carry over between tests.
  static void SetUpTestSuite() { server = std::make_unique<FakeAccountServer>(); }
  static void TearDownTestSuite() { server.reset(); }
  void SetUp() override {
    server->reset();
    // The expectations assume the running version is 0.4.3, so each test fails here if the build
    // says otherwise.
    ASSERT_STREQ(build_config::version, "0.4.3");
  }

  std::optional<api::AppConfigs> pending() { return get_pending_update(updates).value(); }

  static inline std::unique_ptr<FakeAccountServer> server;
  // SetUpTestSuite has already created the server when each fixture builds its own client from the
  // server's URL.
  api::ApiClient api = api::ApiClient::create(server->base_url()).value();
  FakeAppHandle app;
  UpdateState updates;
};

struct VersionCase {
  std::string sent;
  Version read_as;
  bool newer_than_running;
};

// Prints the sent text as a JSON string, so white space and control characters show escaped.
std::ostream& operator<<(std::ostream& out, const VersionCase& version) {
  return out << nlohmann::json(version.sent).dump();
}

class LatestVersion : public UpdateCheckTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(LatestVersion, IsReadLeniently) { EXPECT_EQ(parse(GetParam().sent), GetParam().read_as); }

TEST_P(LatestVersion, IsPendingOnlyWhenLaterThanTheRunningOne) {
  const VersionCase& version = GetParam();
  server->script("GET", "/app-configs", ScriptedReply(200, app_configs_body(version.sent, true)));

  check_for_update(app, api, updates);

  // Only a version newer than the running one is stored and announced.
  if (version.newer_than_running) {
    // The record travels as the server sent it, spaces and prefixes included.
    EXPECT_EQ(pending(), (api::AppConfigs{version.sent, true}));
    const std::string sent_as_json = nlohmann::json(version.sent).dump();
    // The event payload is the record as JSON, with latestVersion exactly as sent.
    EXPECT_EQ(app.calls(), std::vector<std::string>{"event update-available {\"latestVersion\":" +
                                                    sent_as_json + ",\"showNotification\":true}"});
  } else {
    EXPECT_EQ(pending(), std::nullopt);
    EXPECT_TRUE(app.calls().empty());
  }
}

// Per the cases, surrounding white space and lowercase v prefixes are dropped, and a pre-release
// or build suffix and any fourth part are ignored. A missing part reads as 0, and an empty part as
// well (1..5 gives 1.0.5). A part beyond 64 bits makes the whole version 0.0.0. Parts compare
// numerically, so 0.10.0 is newer than 0.4.3, while 0.4.3-beta counts as equal, not newer.
INSTANTIATE_TEST_SUITE_P(
    Texts, LatestVersion,
    ::testing::Values(VersionCase{"0.4.3", {0, 4, 3}, false},   //
                      VersionCase{"0.4.4", {0, 4, 4}, true},    //
                      VersionCase{"v0.4.4", {0, 4, 4}, true},   //
                      VersionCase{"vv1.2.3", {1, 2, 3}, true},  //
                      VersionCase{" 0.5.0 ", {0, 5, 0}, true},  //
                      VersionCase{"\t\xC2\xA0"
                                  "0.5.0\xE3\x80\x80\n",
                                  {0, 5, 0},
                                  true},                             // Unicode white space
                      VersionCase{"0.10.0", {0, 10, 0}, true},       // numeric, not alphabetical
                      VersionCase{"0.4.3-beta", {0, 4, 3}, false},   //
                      VersionCase{"0.4.4-beta", {0, 4, 4}, true},    //
                      VersionCase{"0.4.3+7", {0, 4, 3}, false},      //
                      VersionCase{"1.2.3-rc+1.2", {1, 2, 3}, true},  //
                      VersionCase{"1.0", {1, 0, 0}, true},           //
                      VersionCase{"0.4.2.9", {0, 4, 2}, false},      //
                      VersionCase{"0.4.3.1", {0, 4, 3}, false},      //
                      VersionCase{"V1.0.0", {0, 0, 0}, false},       // uppercase V stays
                      VersionCase{"V0.5.0", {0, 5, 0}, true},        //
                      VersionCase{"v 1.0.0", {0, 0, 0}, false},      //
                      VersionCase{"+1.0.0", {0, 0, 0}, false},       //
                      VersionCase{"1..5", {1, 0, 5}, true},          //
                      VersionCase{"", {0, 0, 0}, false},             //
                      VersionCase{"99999999999999999999.0.0", {0, 0, 0}, false},  // beyond 64 bits
                      VersionCase{"18446744073709551615.0.0", {18446744073709551615u, 0, 0}, true},
                      VersionCase{"0.4.0004", {0, 4, 4}, true},           // leading zeros
                      VersionCase{"0.4.\xEF\xBC\x95", {0, 4, 0}, false},  // a non-ASCII digit
                      VersionCase{"0.4. 5", {0, 4, 0}, false}));

// showNotification false means nothing is stored or announced, even for a far newer version.
TEST_F(UpdateCheckTest, NothingWhenTheServerAsksNotToTell) {
  server->script("GET", "/app-configs", ScriptedReply(200, app_configs_body("9.9.9", false)));

  check_for_update(app, api, updates);

  EXPECT_EQ(pending(), std::nullopt);
  EXPECT_TRUE(app.calls().empty());
}

TEST_F(UpdateCheckTest, FailuresEndTheCheckSilently) {
  // A server error, null data, a body that is not JSON and an unauthorised reply each end the
  // check with nothing stored and no event.
  for (const ScriptedReply& reply : {ScriptedReply(500, R"({"message":"down"})"),
                                     ScriptedReply(200, R"({"success":true,"data":null})"),
                                     ScriptedReply(200, "<html>"), ScriptedReply(401, "")}) {
    server->script("GET", "/app-configs", reply);

    check_for_update(app, api, updates);

    EXPECT_EQ(pending(), std::nullopt) << reply.body;
    EXPECT_TRUE(app.calls().empty()) << reply.body;
  }
}

// No reply is scripted; only the request matters, and its path carries the /api/v1 prefix before
// the route.
TEST_F(UpdateCheckTest, SendsOneRequestWithoutToken) {
  check_for_update(app, api, updates);

  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests.front().path, "/api/v1/app-configs");
  EXPECT_EQ(requests.front().header("Authorization"), std::nullopt);
}

TEST_F(UpdateCheckTest, AnUnusableLockStillLetsTheUiKnow) {
  // Throwing while holding the lock leaves it poisoned.
  try {
    auto held = updates.lock();
    throw std::runtime_error("a holder fails");
  } catch (const std::runtime_error&) {
  }
  server->script("GET", "/app-configs", ScriptedReply(200, app_configs_body("0.5.0", true)));

  check_for_update(app, api, updates);

  // The event still goes out though the record could not be stored, so reading the pending update
  // reports the lock error.
  EXPECT_EQ(app.calls().size(), 1u);
  const auto pending_update = get_pending_update(updates);
  ASSERT_FALSE(pending_update);
  EXPECT_EQ(pending_update.error().message, "poisoned lock: another task failed inside");
}

}  // namespace
}  // namespace lumaquill::version

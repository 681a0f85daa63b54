#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "clock/clock.h"
#include "db/words.h"
#include "dispatch_call.h"
#include "fake_app_handle.h"
#include "sync/folder_target.h"
#include "sync/sync_service.h"
#include "temp_dir.h"
#include "test_database.h"

namespace lumaquill::sync {
namespace {

using nlohmann::json;

// A credential store in memory, shared by the computers of a test as a keyring would not be.
struct Secrets {
  std::mutex mutex;
  std::map<std::string, std::string> items;

  SecretStore store() {
    return {[this](const std::string& account) -> Result<std::string> {
              std::lock_guard lock(mutex);
              const auto found = items.find(account);
              if (found == items.end()) return Error{"no such item"};
              return found->second;
            },
            [this](const std::string& account, const std::string& secret) -> Result<void> {
              std::lock_guard lock(mutex);
              items[account] = secret;
              return {};
            },
            [this](const std::string& account) {
              std::lock_guard lock(mutex);
              items.erase(account);
            }};
  }
};

TargetKinds folders_only() {
  return {[](const TargetOptions& options,
             const std::optional<std::string>&) -> Result<std::unique_ptr<Target>> {
            if (options.kind != TargetOptions::Kind::folder) return Error{"no WebDAV here"};
            return open_folder_target(options.location);
          },
          [](const std::string& url) -> Result<void> {
            if (url.starts_with("https://")) return {};
            return Error{"expected an https:// URL"};
          }};
}

// One running computer: a store, the sync service and the commands, as start-up wires them.
struct App {
  App() {
    state.manage(db);
    state.manage(clock::system_clock());
    state.manage(std::make_shared<SyncService>(app, db, clock::system_clock(), secrets.store(),
                                               folders_only(), "host"));
    testing::manage_database_queue(state);
  }

  Result<json> call(const std::string& name, const json& args = json::object()) {
    auto answer = testing::dispatch_call(name, args.dump(), state, *app);
    if (!answer) return answer.error();
    return json::parse(*answer);
  }

  json options(const json& target, const json& passphrase = nullptr) {
    return {{"options",
             {{"target", target},
              {"deviceName", "desk"},
              {"intervalMinutes", 5},
              {"password", nullptr},
              {"passphrase", passphrase}}}};
  }

  Secrets secrets;
  testing::TestDatabase database;
  std::shared_ptr<db::DbState> db = database.start_shared();
  std::shared_ptr<testing::FakeAppHandle> app = std::make_shared<testing::FakeAppHandle>();
  ManagedState state;
};

TEST(SyncCommands, RefuseMalformedOptionsNamingTheKeyAndKeepTheOldOnes) {
  App app;
  const json folder = {{"kind", "folder"}, {"path", "relative/folder"}};
  struct Case {
    json options;
    const char* key;
  };
  const Case cases[] = {
      {app.options(folder), "options.target.path"},
      {app.options({{"kind", "webdav"}, {"url", "http://example.org/dav"}, {"user", "me"}}),
       "options.target.url"},
      {app.options({{"kind", "ftp"}}), "options.target.kind"},
      {{{"options", {{"target", nullptr}, {"deviceName", "desk"}, {"intervalMinutes", 0},
                     {"password", nullptr}, {"passphrase", nullptr}}}},
       "options.intervalMinutes"},
  };
  for (const auto& c : cases) {
    auto refused = app.call("update_sync_options", c.options);
    ASSERT_FALSE(refused) << c.options.dump();
    EXPECT_NE(refused.error().message.find(c.key), std::string::npos) << refused.error().message;
  }
  auto options = app.call("get_sync_options");
  ASSERT_TRUE(options);
  EXPECT_EQ((*options)["target"], nullptr);
  EXPECT_EQ((*options)["deviceName"], "host");
  EXPECT_EQ((*options)["intervalMinutes"], 5);
  EXPECT_EQ((*options)["deviceId"].get<std::string>().size(), 32u);
}

// Two computers set up one encrypted folder; the second with a wrong passphrase is refused and
// keeps its options; with the right one, sync_now brings the first one's words, and stopping
// keeps them. The passphrase is never in the database.
TEST(SyncCommands, EncryptedFolderBetweenTwoComputers) {
  testing::TempDir folder;
  const json target = {{"kind", "folder"}, {"path", folder.path().string()}};
  App desk, laptop;
  {
    auto connection = desk.db->lock();
    ASSERT_TRUE(db::add_word(**connection, "casa", "house", "nouns"));
  }
  ASSERT_TRUE(desk.call("update_sync_options", desk.options(target, "open sesame")));
  auto pushed = desk.call("sync_now");
  ASSERT_TRUE(pushed);
  EXPECT_EQ((*pushed)["devices"], 1);

  auto wrong = laptop.call("update_sync_options", laptop.options(target, "open barley"));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().message, "wrong passphrase for this sync target");
  EXPECT_EQ((*laptop.call("get_sync_options"))["target"], nullptr);

  ASSERT_TRUE(laptop.call("update_sync_options", laptop.options(target, "open sesame")));
  auto pulled = laptop.call("sync_now");
  ASSERT_TRUE(pulled) << pulled.error().message;
  EXPECT_EQ((*pulled)["devices"], 2);
  auto status = laptop.call("get_sync_status");
  ASSERT_TRUE(status);
  EXPECT_EQ((*status)["state"], "idle");
  EXPECT_EQ((*status)["devices"].size(), 2u);
  EXPECT_TRUE((*laptop.call("get_sync_options"))["encrypted"].get<bool>());

  ASSERT_TRUE(laptop.call("update_sync_options", laptop.options(nullptr)));
  EXPECT_EQ((*laptop.call("get_sync_status"))["state"], "off");
  auto connection = laptop.db->lock();
  EXPECT_EQ(testing::query_rows(**connection, "SELECT word FROM words"),
            (std::vector<std::vector<std::string>>{{"casa"}}));
  EXPECT_TRUE(testing::query_rows(**connection,
                                  "SELECT 1 FROM options WHERE value LIKE '%sesame%'")
                  .empty());
}

}  // namespace
}  // namespace lumaquill::sync

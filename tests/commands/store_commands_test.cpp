/*
 * Checks the command layer over a shared DbState: a poisoned lock makes each command return the
 * same error, changes no table and wakes no scheduler, and update_settings wakes the scheduler
 * once for each successful save. The fixture sends commands through one shared handle and reads
 * back through a second connection in everything(), so the checks see what reached the file rather
 * than what the locked handle holds.
 */
#include <gtest/gtest.h>

#include <functional>

#include "commands/settings.h"
#include "commands/vocabulary.h"
#include "scheduler/wake_channel.h"
#include "test_database.h"

namespace lumaquill::commands {
namespace {

using testing::execute_sql;
using testing::query_rows;
using testing::TestDatabase;

class StoreCommands : public ::testing::Test {
 protected:
  void sql(const std::string& text) {
    // Raw SQL goes through the same lock as the commands, and the guard is dereferenced twice to
    // reach the connection it protects.
    auto guard = db_->lock();
    execute_sql(**guard, text);
  }

  // Every table as seen through a second connection.
  std::vector<std::vector<std::string>> everything() const {
    auto connection = store_.start();
    auto rows = query_rows(connection, "SELECT id, word, meaning, topic, times_shown FROM words");
    for (const char* sql : {"SELECT id, topic, is_active FROM topics",
                            "SELECT id, interval_minutes, is_active FROM settings"}) {
      const auto more = query_rows(connection, sql);
      rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
  }

  TestDatabase store_;
  std::shared_ptr<db::DbState> db_ = store_.start_shared();
  // The channel is shared with scheduler_, and its pending() count is what the tests compare with
  // the number of saves.
  std::shared_ptr<scheduler::WakeChannel> channel_ = std::make_shared<scheduler::WakeChannel>();
  scheduler::NotificationScheduler scheduler_{channel_};
};

TEST_F(StoreCommands, PoisonedLockFailsEveryCommandWithoutTouchingTheStore) {
  ASSERT_TRUE(add_word(*db_, "w", "m", "t").ok());
  const auto before = everything();
  testing::poison(*db_);

  // Each entry pairs a command name with a call that returns its error, and the name is streamed
  // into a failing expectation so the command at fault is identified.
  const std::vector<std::pair<std::string, std::function<Error()>>> commands = {
      {"get_topics", [&] { return get_topics(*db_).error(); }},
      {"add_word", [&] { return add_word(*db_, "x", "y", "z").error(); }},
      {"update_word", [&] { return update_word(*db_, 1, "x", "y").error(); }},
      {"delete_word", [&] { return delete_word(*db_, 1).error(); }},
      {"toggle_topic", [&] { return toggle_topic(*db_, "t").error(); }},
      {"get_words",
       [&] {
         // Topic 1, sorted by word ascending, with no search text.
         return get_words(*db_, {1, "word", "asc", std::nullopt}).error();
       }},
      {"get_settings", [&] { return get_settings(*db_).error(); }},
      {"update_settings", [&] { return update_settings(*db_, scheduler_, 5, true).error(); }},
  };
  for (const auto& [name, run] : commands) {
    EXPECT_EQ(run().message, "poisoned lock: another task failed inside") << name;
  }
  // An unchanged dump shows that the add, update, delete, toggle and settings calls wrote nothing
  // while the lock was poisoned.
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(channel_->pending(), 0u);
}

TEST_F(StoreCommands, EverySuccessfulSaveWakesTheSchedulerAndAFailedOneDoesNot) {
  for (int save = 0; save < 2; ++save) ASSERT_TRUE(update_settings(*db_, scheduler_, 5, true).ok());
  EXPECT_EQ(channel_->pending(), 2u);
  EXPECT_EQ(*get_settings(*db_), (models::Settings{1, 5, true}));

  // With the settings row deleted, the save still succeeds and still counts as a wake.
  sql("DELETE FROM settings");
  ASSERT_TRUE(update_settings(*db_, scheduler_, 7, false).ok());
  EXPECT_EQ(channel_->pending(), 3u);

  // Dropping the table makes the save itself fail, and the count stays at 3, so a wake follows
  // only a successful write.
  sql("DROP TABLE settings");
  auto failed = update_settings(*db_, scheduler_, 7, false);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "no such table: settings");
  EXPECT_EQ(channel_->pending(), 3u);
}

}  // namespace
}  // namespace lumaquill::commands

/*
 * Exercises `get_settings` and `update_settings` on a shared `DbState`, counting each
 * `OptionsChanged` notification. `stored()` reads through a separate connection, so it sees only
 * what was committed to the file.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include "test_database.h"

namespace lumaquill::settings {
namespace {

using testing::execute_sql;
using testing::query_rows;
using testing::TestDatabase;

class Settings : public ::testing::Test {
 protected:
  void sql(const std::string& text) {
    auto guard = db_->lock();
    execute_sql(**guard, text);
  }

  // The settings as seen through a second connection.
  std::vector<std::vector<std::string>> stored() const {
    auto connection = store_.start();
    return query_rows(connection, "SELECT id, interval_minutes, is_active FROM settings");
  }

  TestDatabase store_;
  // Declared after `store_`, so the file exists before this connection to it is started.
  std::shared_ptr<db::DbState> db_ = store_.start_shared();
  int changes_ = 0;
  // Passed to `update_settings`, which calls it once per successful save.
  reminders::OptionsChanged changed_{[this] { ++changes_; }};
};

TEST_F(Settings, PoisonedLockFailsBothCommandsWithoutTouchingTheStoreOrTellingAnyone) {
  const auto before = stored();
  // After this, taking the lock fails, so neither command can reach the store.
  testing::poison(*db_);

  EXPECT_EQ(get_settings(*db_).error().message, "poisoned lock: another task failed inside");
  EXPECT_EQ(update_settings(*db_, changed_, 5, true).error().message,
            "poisoned lock: another task failed inside");
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(changes_, 0);
}

TEST_F(Settings, EverySuccessfulSaveIsToldAndAFailedOneIsNot) {
  for (int save = 0; save < 2; ++save) ASSERT_TRUE(update_settings(*db_, changed_, 5, true).ok());
  EXPECT_EQ(changes_, 2);
  EXPECT_EQ(*get_settings(*db_), (models::Settings{1, 5, true}));

  // With the row deleted, the save still succeeds and is counted.
  sql("DELETE FROM settings");
  ASSERT_TRUE(update_settings(*db_, changed_, 7, false).ok());
  EXPECT_EQ(changes_, 3);

  sql("DROP TABLE settings");
  auto failed = update_settings(*db_, changed_, 7, false);
  ASSERT_FALSE(failed.ok());
  // The SQLite error text becomes the message unchanged, and the count stays at 3.
  EXPECT_EQ(failed.error().message, "no such table: settings");
  EXPECT_EQ(changes_, 3);
}

}  // namespace
}  // namespace lumaquill::settings

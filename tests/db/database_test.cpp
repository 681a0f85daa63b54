/*
 * Tests how the store file is opened and initialised, and the DbState lock that wraps a
 * connection. Each block that calls store.start() again acts as a restart on the same file, which
 * is how the tests check that settings and identifiers persist. The DbState tests cover poisoning,
 * the count of threads waiting in lock(), and a handle made by opening() that locks wait on until
 * provide() settles it, here with an error.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <thread>

#include "db/db_state.h"
#include "db/settings.h"
#include "db/words.h"
#include "schema/schema.h"
#include "temp_dir.h"
#include "test_database.h"

namespace lumaquill::db {
namespace {

using testing::execute_sql;
using testing::query_rows;
using testing::TestDatabase;
using Rows = std::vector<std::vector<std::string>>;

TEST(DatabaseInit, NewFileGetsTheTablesAndTheDefaultSettingsRow) {
  TestDatabase store;
  auto connection = store.start();
  // The names come back in alphabetical order, and sqlite_sequence appears because SQLite creates
  // it only for tables declared with AUTOINCREMENT.
  EXPECT_EQ(
      query_rows(connection, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
      (Rows{{"options"},
            {"settings"},
            {"sqlite_sequence"},
            {"sync_fields"},
            {"sync_outbox"},
            {"sync_peers"},
            {"sync_pushing"},
            {"sync_reviews"},
            {"sync_state"},
            {"sync_topics"},
            {"sync_words"},
            {"sync_written"},
            {"topic_languages"},
            {"topics"},
            {"word_memory"},
            {"word_reviews"},
            {"words"}}));
  // A new file gets exactly one settings row: id 1, a 60-minute interval and the switch off.
  EXPECT_EQ(query_rows(connection, "SELECT id, interval_minutes, is_active FROM settings"),
            (Rows{{"1", "60", "0"}}));
}

TEST(DatabaseInit, RestartKeepsChangedSettingsAndRestoresADeletedRow) {
  TestDatabase store;
  {
    auto connection = store.start();
    ASSERT_TRUE(update_settings(connection, 5, true).ok());
  }
  {
    auto connection = store.start();
    EXPECT_EQ(*get_settings(connection), (models::Settings{1, 5, true}));
    // The row is deleted so that the next start can show it is put back with defaults rather than
    // failing.
    execute_sql(connection, "DELETE FROM settings");
  }
  auto connection = store.start();
  EXPECT_EQ(*get_settings(connection), (models::Settings{1, 60, false}));
}

TEST(DatabaseInit, IdentifiersSurviveRestartsAndAreNeverReused) {
  TestDatabase store;
  {
    auto connection = store.start();
    for (const char* word : {"a", "b", "c"}) ASSERT_TRUE(add_word(connection, word, "m", "t").ok());
    // Deleting the highest id, 3, before the restart is what would allow it to be reused, and the
    // next word getting 4 shows that the counter was kept in the file.
    ASSERT_TRUE(delete_word(connection, 3).ok());
  }
  auto connection = store.start();
  ASSERT_TRUE(add_word(connection, "d", "m", "t").ok());
  EXPECT_EQ(query_rows(connection, "SELECT id, word FROM words ORDER BY id"),
            (Rows{{"1", "a"}, {"2", "b"}, {"4", "d"}}));
  // All four words use topic "t", so only one topic row exists.
  EXPECT_EQ(query_rows(connection, "SELECT id, topic FROM topics ORDER BY id"), (Rows{{"1", "t"}}));
}

TEST(DatabaseInit, TimesAreStoredAsNineteenCharacterUtcText) {
  TestDatabase store;
  auto connection = store.start();
  ASSERT_TRUE(add_word(connection, "w", "m", "t").ok());
  ASSERT_TRUE(update_word_shown(connection, 1).ok());
  // Matches "YYYY-MM-DD HH:MM:SS", exactly 19 characters, with a space separator and no fraction
  // or zone suffix.
  const std::regex utc_text(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
  const auto row = query_rows(connection, "SELECT created_at, last_shown FROM words").at(0);
  for (const auto& time : row) EXPECT_TRUE(std::regex_match(time, utc_text)) << time;
}

std::string read_bytes(const std::filesystem::path& file) {
  // Binary mode keeps every byte, so the later comparison catches any change to the file.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DatabaseInit, FileThatIsNotADatabaseFailsAndIsLeftAsItWas) {
  testing::TempDir dir;
  const auto file = dir.path() / "lumaquill.db";
  std::string bytes;
  // 64 lines of plain text that do not form a SQLite header, so initialisation has to reject the
  // file.
  for (int line = 0; line < 64; ++line) bytes += "plain notes, line " + std::to_string(line) + "\n";
  std::ofstream(file, std::ios::binary) << bytes;

  // Opening alone accepts the file, and the format error shows up only when schema::init first
  // reads it.
  auto connection = open(file);
  ASSERT_TRUE(connection.ok()) << connection.error().message;
  auto initialised = schema::init(*connection);
  ASSERT_FALSE(initialised.ok());
  EXPECT_EQ(initialised.error().message, "file is not a database");

  // Equal bytes show that nothing was written into the file, and a single directory entry shows
  // that no journal or other side file was left behind.
  EXPECT_EQ(read_bytes(file), bytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(DatabaseOpen, LocationThatCannotHoldAFileFails) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "not-a-directory") << "x";  // root ignores permissions, not this
  // The path runs through a regular file, so no directory can hold the database there.
  auto connection = open(dir.path() / "not-a-directory" / "lumaquill.db");
  ASSERT_FALSE(connection.ok());
  EXPECT_EQ(connection.error().message, "unable to open database file");
}

TEST(DbStateLock, HolderThatFailsPoisonsItForEveryoneAfter) {
  TestDatabase store;
  DbState state(store.start());
  testing::poison(state);
  // Two attempts show that the poison stays, because a failed lock does not clear it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto guard = state.lock();
    ASSERT_FALSE(guard.ok());
    EXPECT_EQ(guard.error().message, "poisoned lock: another task failed inside");
  }
}

// A long job gives way while this count is above zero: a thread is counted while it waits in
// lock(), and no longer once it has the lock or its deadline has passed.
TEST(DbStateLock, CountsTheThreadsWaitingForIt) {
  using std::chrono::steady_clock;
  TestDatabase store;
  DbState state(store.start());
  // Holding the guard in an optional lets the test release it at a chosen moment with reset().
  std::optional held(state.lock());
  ASSERT_TRUE(held->ok());
  std::thread hurried([&] {
    // While soon is in scope, lock() on this thread gives up after 20 ms, and the main thread's
    // held guard makes it fail.
    const CommandDeadline soon(steady_clock::now() + std::chrono::milliseconds(20));
    EXPECT_FALSE(state.lock().ok());
  });
  hurried.join();
  // The thread that gave up at its deadline is no longer counted.
  EXPECT_EQ(state.waiting(), 0);
  bool got_it = false;
  std::thread patient([&] { got_it = state.lock().ok(); });
  const auto give_up = steady_clock::now() + std::chrono::seconds(10);
  while (state.waiting() == 0 && steady_clock::now() < give_up) std::this_thread::yield();
  EXPECT_EQ(state.waiting(), 1);
  // Releasing the guard lets the patient thread in, after which the count drops back to zero.
  held.reset();
  patient.join();
  EXPECT_TRUE(got_it);
  EXPECT_EQ(state.waiting(), 0);
}

// A handle whose connection is still being opened: a lock waits for it as long as its deadline
// allows, and a failed open fails every lock with the open's own error.
TEST(DbStateOpening, LocksWaitWithinTheirDeadlineAndShareTheOpensFailure) {
  using std::chrono::steady_clock;
  {
    auto state = DbState::opening();
    const CommandDeadline soon(steady_clock::now() + std::chrono::milliseconds(50));
    // No connection was ever provided, so the lock fails at its 50 ms deadline with "database is
    // locked".
    auto guard = state->lock();
    ASSERT_FALSE(guard.ok());
    EXPECT_EQ(guard.error().message, "database is locked");
  }
  auto state = DbState::opening();
  // Once provide() gets an error, every later lock returns that same error at once, with or
  // without a deadline.
  state->provide(Error{"file is not a database"});
  for (const bool with_deadline : {false, true}) {
    std::optional<CommandDeadline> deadline;
    if (with_deadline) deadline.emplace(steady_clock::now() + std::chrono::seconds(5));
    auto guard = state->lock();
    ASSERT_FALSE(guard.ok());
    EXPECT_EQ(guard.error().message, "file is not a database");
  }
}

}  // namespace
}  // namespace lumaquill::db

/*
 * Checks what starting a store does to its file. `store.start()` runs the schema step.
 * `write_earlier_store` first lays down a file in the earlier layout, and each module's reader
 * then reads what the step moved. Together the tests cover five cases: a new file gets
 * `whole_schema` once, and a restart leaves it untouched; stored options survive the move; values
 * the readers refuse stay refused; a later save by an earlier version wins at the next start; and
 * a failing `init` rolls back.
 */
#include "schema/schema.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/lookup_options.h"
#include "reminders/options_store.h"
#include "reminders/previous_reminder.h"
#include "review/review_options.h"
#include "schema_fixture.h"
#include "test_database.h"

namespace lumaquill::schema {
namespace {

using reminders::ClockTime;
using reminders::Mode;
using reminders::Pick;
using reminders::QuietHours;
using reminders::ReminderOptions;
using testing::query_rows;
using testing::schema_objects;
using testing::TestDatabase;
using testing::whole_schema;
using testing::write_earlier_store;
using Rows = std::vector<std::vector<std::string>>;

TEST(Schema, ANewFileGetsTheWholeSchemaAndARestartChangesNothing) {
  TestDatabase store;
  auto first = store.start();
  EXPECT_EQ(schema_objects(first), whole_schema);
  // Definitions are keyed by name and sorted, so the comparison after the restart does not depend
  // on the row order of `sqlite_schema`.
  const auto definitions = query_rows(first, "SELECT name, sql FROM sqlite_schema ORDER BY name");
  // SQLite bumps `schema_version` on every schema change, so an equal value after the restart
  // proves that no DDL ran.
  const auto version = query_rows(first, "PRAGMA schema_version");
  auto restarted = store.start();
  EXPECT_EQ(query_rows(restarted, "SELECT name, sql FROM sqlite_schema ORDER BY name"),
            definitions);
  // Not even rewritten the same: a start that writes the schema costs a commit every time.
  EXPECT_EQ(query_rows(restarted, "PRAGMA schema_version"), version);
  // The single settings row is id 1, an interval of 60 and inactive, and the restart leaves it so.
  EXPECT_EQ(query_rows(restarted, "SELECT * FROM settings"), (Rows{{"1", "60", "0"}}));
}

// What the modules read from a file of the earlier version once the schema step has run.
struct EarlierFile {
  // Becomes the instance's test name through the generator at the end of
  // `INSTANTIATE_TEST_SUITE_P`.
  std::string name;
  // SQL statements, separated by semicolons, run against the earlier-layout file before the first
  // start.
  std::string rows;
  ReminderOptions reminder_options;
  // `nullopt` when no `reminder_previous_word` row was written.
  std::optional<std::int64_t> previous_word;
  std::int64_t new_words_per_session;
  // `{}` expects the default lookup options.
  dictionary::LookupOptions lookup_options;
};

class OptionsMove : public ::testing::TestWithParam<EarlierFile> {};

TEST_P(OptionsMove, EveryOptionIsKeptAndTheEarlierTablesGo) {
  const auto& file = GetParam();
  TestDatabase store;
  // Only the option rows come from the case. The `perro` word checked below is not in `file.rows`,
  // so it is part of the earlier file itself.
  write_earlier_store(store.file(), file.rows);

  auto connection = store.start();
  // Matching `whole_schema` shows the current tables exist and none of the earlier option tables
  // is left beside them.
  EXPECT_EQ(schema_objects(connection), whole_schema);
  // Dereferencing each reader's result presumes the read succeeded.
  EXPECT_EQ(*reminders::read_options(connection), file.reminder_options);
  EXPECT_EQ(*reminders::read_previous_reminder(connection), file.previous_word);
  EXPECT_EQ(*review::read_new_words_per_session(connection), file.new_words_per_session);
  EXPECT_EQ(*dictionary::read_lookup_options(connection), file.lookup_options);
  EXPECT_EQ(query_rows(connection, "SELECT word, meaning, topic FROM words"),
            (Rows{{"perro", "dog", "spanish"}}));
}

INSTANTIATE_TEST_SUITE_P(
    EarlierFiles, OptionsMove,
    ::testing::Values(
        EarlierFile{"EverythingSaved",
                    "INSERT OR REPLACE INTO reminder_options (id, mode, pick, quiet_start, "
                    "quiet_end) VALUES (1, 'recall', 'due', '22:00', '07:30');"
                    "INSERT OR REPLACE INTO reminder_previous_word (id, word_id) VALUES (1, 1);"
                    "INSERT OR REPLACE INTO review_options (id, new_words_per_session) "
                    "VALUES (1, 0);"
                    "INSERT OR REPLACE INTO lookup_options (id, server, database) "
                    "VALUES (1, '[::1]:2629', 'fd-eng-fra');",
                    {Mode::recall, Pick::due, QuietHours{ClockTime{22, 0}, ClockTime{7, 30}}},
                    1,
                    0,
                    {"[::1]:2629", "fd-eng-fra"}},
        // An empty table reads as the defaults, as it did before.
        EarlierFile{"NoQuietHoursAndEmptyTables",
                    "INSERT OR REPLACE INTO reminder_options (id, mode, pick, quiet_start, "
                    "quiet_end) VALUES (1, 'show', 'balanced', NULL, NULL);"
                    "INSERT OR REPLACE INTO review_options (id, new_words_per_session) "
                    "VALUES (1, 1000);",
                    {Mode::show, Pick::balanced, std::nullopt},
                    std::nullopt,
                    1000,
                    {}}),
    [](const auto& instance) { return instance.param.name; });

// Moved as stored: what the readers refused before, they refuse after, and nothing is lost.
TEST(Schema, AValueNoCommandWroteIsMovedAndStillRefused) {
  TestDatabase store;
  // Plain `INSERT`s without column names store `'25:00'` and `5000` exactly as given, although the
  // readers accept neither.
  write_earlier_store(store.file(),
                      "INSERT INTO reminder_options VALUES (1, 'show', 'due', '25:00', '07:00');"
                      "INSERT INTO review_options VALUES (1, 5000);");
  auto connection = store.start();
  EXPECT_EQ(reminders::read_options(connection).error().message,
            "stored reminder options are not valid");
  EXPECT_EQ(review::read_new_words_per_session(connection).error().message,
            "stored review options are not valid");
  // The raw text sits in the key/value `options` table under `quiet_start`, so the move copied it
  // instead of dropping or correcting it.
  EXPECT_EQ(query_rows(connection, "SELECT value FROM options WHERE key = 'quiet_start'"),
            (Rows{{"25:00"}}));
}

// An earlier version started after the move saves into its own table again; the next start
// takes that newer value.
TEST(Schema, AnEarlierVersionsLaterSaveWinsAtTheNextStart) {
  TestDatabase store;
  // At the first start the step moves the 3 into the current storage.
  write_earlier_store(store.file(), "INSERT INTO review_options VALUES (1, 3);");
  {
    auto connection = store.start();
    ASSERT_EQ(*review::read_new_words_per_session(connection), 3);
  }
  {
    // `db::open` opens the file without running the schema step, as an earlier version would.
    auto earlier = db::open(store.file());
    ASSERT_TRUE(earlier);
    // `CREATE TABLE IF NOT EXISTS` brings back the table the move dropped, and the insert stands
    // for that version's save.
    testing::execute_sql(*earlier,
                         "CREATE TABLE IF NOT EXISTS review_options (\n"
                         "    id INTEGER PRIMARY KEY,\n"
                         "    new_words_per_session INTEGER NOT NULL\n"
                         ");"
                         "INSERT OR REPLACE INTO review_options (id, new_words_per_session) "
                         "VALUES (1, 9);");
  }
  // This start finds the old table again, moves its 9 over the 3, and drops the table once more.
  auto connection = store.start();
  EXPECT_EQ(*review::read_new_words_per_session(connection), 9);
  EXPECT_EQ(schema_objects(connection), whole_schema);
}

TEST(Schema, AFailedStepLeavesTheFileAsItWas) {
  TestDatabase store;
  // A table of that name that no version of this program made.
  write_earlier_store(store.file(),
                      "DROP TABLE review_options;"
                      "CREATE TABLE review_options (id INTEGER PRIMARY KEY, words INTEGER);"
                      "INSERT INTO review_options VALUES (1, 3);");
  // Opened without starting, so that `init` can be called directly and its error examined.
  auto connection = db::open(store.file());
  ASSERT_TRUE(connection);
  // Includes `type`, so a leftover trigger or index would also show up as a difference.
  const auto before = query_rows(*connection, "SELECT type, name, sql FROM sqlite_schema");

  const auto built = init(*connection);
  ASSERT_FALSE(built);
  // The message names the missing column as `table.column`.
  EXPECT_NE(built.error().message.find("review_options.new_words_per_session"), std::string::npos)
      << built.error().message;
  // Both the schema and the row are unchanged, so any step `init` had already done was rolled back
  // with the failure.
  EXPECT_EQ(query_rows(*connection, "SELECT type, name, sql FROM sqlite_schema"), before);
  EXPECT_EQ(query_rows(*connection, "SELECT * FROM review_options"), (Rows{{"1", "3"}}));
}

}  // namespace
}  // namespace lumaquill::schema

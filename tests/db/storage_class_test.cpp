/*
 * Checks that reads reject any value whose SQLite storage class differs from the type the reader
 * expects for that column. Each parameter case starts from a fresh store holding one word "aaa"
 * under the active topic "t", runs its own SQL to plant a bad value, runs one read and compares
 * the error, which names the class found and the column's index and name in the query. A separate
 * test covers how settings values are stored and read, and a missing settings row.
 */
#include <gtest/gtest.h>

#include <functional>

#include "db/settings.h"
#include "db/words.h"
#include "test_database.h"

namespace lumaquill::db {
namespace {

using testing::execute_sql;
using testing::TestDatabase;

// A read that fails hands back its error text; a read that succeeds hands back nothing.
using Read = std::function<std::optional<std::string>(Connection&)>;

template <typename T>
std::optional<std::string> error_of(const Result<T>& result) {
  if (result) return std::nullopt;
  return result.error().message;
}

const Read read_words = [](Connection& connection) {
  // All four reads are wrapped in the same shape so that one case table can pick any of them.
  return error_of(get_words_by_topic(connection, {1, "word", "asc", std::nullopt}));
};
const Read read_random_word = [](Connection& connection) {
  return error_of(get_random_word(connection));
};
const Read read_topics = [](Connection& connection) { return error_of(get_topics(connection)); };
const Read read_settings = [](Connection& connection) {
  return error_of(get_settings(connection));
};

struct StorageCase {
  std::string name;
  std::string arrange;  // SQL run after a good word "aaa" was added under the active topic "t"
  Read read;
  std::string expected_error;
};

class StorageClass : public ::testing::TestWithParam<StorageCase> {};

// Values of the wrong class exist only in files that other programs changed; the whole read
// fails rather than converting them or returning the rows before the bad one.
TEST_P(StorageClass, WrongClassFailsTheWholeRead) {
  TestDatabase store;
  auto connection = store.start();
  ASSERT_TRUE(add_word(connection, "aaa", "m", "t").ok());
  // Topics start off, so a single toggle makes "t" active, which get_random_word needs in order to
  // reach the row.
  ASSERT_TRUE(toggle_topic(connection, "t").ok());
  execute_sql(connection, GetParam().arrange);
  EXPECT_EQ(GetParam().read(connection), GetParam().expected_error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StorageClass,
    ::testing::Values(
        StorageCase{
            "TextCount",
            "INSERT INTO words (word, meaning, topic, times_shown) VALUES ('zzz', 'm', 't', 'abc')",
            read_words, "Invalid column type Text at index: 4, name: times_shown"},
        StorageCase{"RealCount", "UPDATE words SET times_shown = 1.5", read_words,
                    "Invalid column type Real at index: 4, name: times_shown"},
        StorageCase{"BlobWord", "UPDATE words SET word = X'616161'", read_random_word,
                    "Invalid column type Blob at index: 1, name: word"},
        StorageCase{"IntegerLastShown", "UPDATE words SET last_shown = 5", read_words,
                    "Invalid column type Integer at index: 5, name: last_shown"},
        StorageCase{"NullCreatedAt", "UPDATE words SET created_at = NULL", read_words,
                    "Invalid column type Null at index: 6, name: created_at"},
        StorageCase{"TextTopicSwitch", "UPDATE topics SET is_active = 'yes'", read_topics,
                    "Invalid column type Text at index: 2, name: is_active"},
        StorageCase{"RealInterval", "UPDATE settings SET interval_minutes = 2.5", read_settings,
                    "Invalid column type Real at index: 1, name: interval_minutes"}),
    [](const auto& test) { return test.param.name; });

TEST(Settings, AnyIntervalIsStoredAsGivenNonZeroReadsAsOnAndAMissingRowIsAnError) {
  TestDatabase store;
  auto connection = store.start();
  // -5, 0 and 100000 are each saved and read back unchanged, so no range is enforced on the
  // interval.
  for (const std::int64_t interval : {std::int64_t{-5}, std::int64_t{0}, std::int64_t{100000}}) {
    ASSERT_TRUE(update_settings(connection, interval, true).ok());
    EXPECT_EQ(*get_settings(connection), (models::Settings{1, interval, true}));
  }
  // 7 reads as true, because any non-zero value counts as on.
  execute_sql(connection, "UPDATE settings SET is_active = 7");
  EXPECT_TRUE(get_settings(connection)->is_active);
  execute_sql(connection, "DELETE FROM settings");
  // With the row gone, reading settings is an error, yet the save on the next line still succeeds.
  EXPECT_EQ(error_of(get_settings(connection)), "Query returned no rows");
  EXPECT_TRUE(update_settings(connection, 5, true).ok());
}

}  // namespace
}  // namespace lumaquill::db

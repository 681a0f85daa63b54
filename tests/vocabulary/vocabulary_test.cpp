/*
 * Checks that once the shared database's lock is poisoned, each vocabulary command fails with the
 * poisoned-lock message and leaves the words and topics tables as they were. The snapshot reads
 * through a second connection of its own, so it does not depend on the poisoned shared one.
 */
#include "vocabulary/vocabulary.h"

#include <gtest/gtest.h>

#include <functional>

#include "test_database.h"

namespace lumaquill::vocabulary {
namespace {

using testing::query_rows;
using testing::TestDatabase;

TEST(Vocabulary, PoisonedLockFailsEveryCommandWithoutTouchingTheStore) {
  TestDatabase store;
  const auto db = store.start_shared();
  // Every word and topic as seen through a second connection.
  const auto everything = [&] {
    auto connection = store.start();
    auto rows = query_rows(connection, "SELECT id, word, meaning, topic, times_shown FROM words");
    const auto topics = query_rows(connection, "SELECT id, topic, is_active FROM topics");
    rows.insert(rows.end(), topics.begin(), topics.end());
    return rows;
  };
  // One word is added first, so the commands have rows they could change.
  ASSERT_TRUE(add_word(*db, "w", "m", "t").ok());
  const auto before = everything();
  testing::poison(*db);

  const std::vector<std::pair<std::string, std::function<Error()>>> commands = {
      {"get_topics", [&] { return get_topics(*db).error(); }},
      {"add_word", [&] { return add_word(*db, "x", "y", "z").error(); }},
      {"update_word", [&] { return update_word(*db, 1, "x", "y").error(); }},
      {"delete_word", [&] { return delete_word(*db, 1).error(); }},
      {"toggle_topic", [&] { return toggle_topic(*db, "t").error(); }},
      {"get_words",
       [&] {
         return get_words(*db, {1, "word", "asc", std::nullopt}).error();
       }},
  };
  for (const auto& [name, run] : commands) {
    EXPECT_EQ(run().message, "poisoned lock: another task failed inside") << name;
  }
  // Nothing was written: both tables read back exactly as before.
  EXPECT_EQ(everything(), before);
}

}  // namespace
}  // namespace lumaquill::vocabulary

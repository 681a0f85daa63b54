#include <gtest/gtest.h>

#include "sync/change_file.h"
#include "sync/local_changes.h"
#include "sync_computers.h"

namespace lumaquill::sync {
namespace {

using testing::Computer;

// Words made one after another get identities that sort in the same order, whether the trigger
// gave them (recording on) or the start of recording did (words added while it was off): a large
// import then grows the indexes keyed by identity at their end, here and where it is applied.
TEST(LocalChanges, WordIdentitiesSortInTheOrderTheWordsWereMade) {
  Computer desk("desk");
  desk.run("INSERT INTO words (word, meaning, topic) VALUES ('a', '1', 'verbs'), "
           "('b', '2', 'verbs'), ('c', '3', NULL)");
  ASSERT_TRUE(stop_recording(*desk.db));
  desk.run("INSERT INTO words (word, meaning, topic) VALUES ('d', '4', 'verbs'), "
           "('e', '5', 'verbs')");
  ASSERT_TRUE(start_recording(*desk.db, Computer::now_ms()));

  const auto identities = desk.rows("SELECT uid FROM sync_words ORDER BY word_id");
  ASSERT_EQ(identities.size(), 5U);
  for (std::size_t i = 0; i < identities.size(); ++i) {
    EXPECT_TRUE(is_identity(identities[i][0])) << identities[i][0];
    if (i > 0) {
      EXPECT_LT(identities[i - 1][0], identities[i][0]);
    }
  }
}

}  // namespace
}  // namespace lumaquill::sync

/*
 * Tests the balanced and uniform picks of take_next_word on a fresh store, using one connection
 * for the whole test. Each take raises the chosen word's times_shown by one and sets last_shown.
 * set_counts restores the starting counts so that picks can be sampled afresh, and take records an
 * empty string when no word came.
 */
#include "reminders/next_word.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "db/words.h"
#include "test_database.h"

namespace lumaquill::reminders {
namespace {

using testing::execute_sql;
using testing::query_rows;

// Only the due pick, not tested here, reads the time.
constexpr std::int64_t any_time = 0;

// Words with times_shown as given; "dormant" is the least shown but its topic is off.
class TakeNextWord : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [word, topic] : {std::pair{"often", "on"},
                                      {"seldom", "on"},
                                      {"rarely", "on"},
                                      {"always", "other on"},
                                      {"dormant", "off"}}) {
      // add_word leaves a new topic switched off, so the update below is what makes two topics
      // eligible.
      ASSERT_TRUE(db::add_word(connection_, word, "meaning", topic));
    }
    execute_sql(connection_, "UPDATE topics SET is_active = 1 WHERE topic IN ('on', 'other on')");
    set_counts();
  }

  void set_counts() {
    execute_sql(connection_,
                "UPDATE words SET times_shown = CASE word WHEN 'often' THEN 3 WHEN 'seldom' THEN 1 "
                "WHEN 'rarely' THEN 1 WHEN 'always' THEN 5 ELSE 0 END, last_shown = NULL");
  }

  std::string take(Pick pick) {
    auto word = take_next_word(connection_, pick, any_time);
    EXPECT_TRUE(word && word->has_value());
    return word && word->has_value() ? (*word)->word : "";
  }

  testing::TestDatabase store_;
  db::Connection connection_ = store_.start();
};

TEST_F(TakeNextWord, BalancedTakesTheLeastShownAndCountsThem) {
  // Trace: seldom and rarely tie at 1. The first take raises one of them to 2, leaving the other
  // least, so two takes give both. Two more bring both to 3. Then often, seldom and rarely tie at
  // 3 and each is taken once. Sets are compared because ties come in any order.
  EXPECT_EQ((std::set{take(Pick::balanced), take(Pick::balanced)}),
            (std::set<std::string>{"seldom", "rarely"}));
  EXPECT_EQ((std::set{take(Pick::balanced), take(Pick::balanced)}),
            (std::set<std::string>{"seldom", "rarely"}));
  // Now three words have been shown three times.
  EXPECT_EQ((std::set{take(Pick::balanced), take(Pick::balanced), take(Pick::balanced)}),
            (std::set<std::string>{"often", "seldom", "rarely"}));

  const auto counted = query_rows(
      connection_, "SELECT word, times_shown, last_shown IS NOT NULL FROM words ORDER BY id");
  // always (5) is never least, and dormant's topic is off, so neither was counted.
  EXPECT_EQ(counted, (std::vector<std::vector<std::string>>{{"often", "4", "1"},
                                                            {"seldom", "4", "1"},
                                                            {"rarely", "4", "1"},
                                                            {"always", "5", "0"},
                                                            {"dormant", "0", "0"}}));
}

// Over many fresh picks: balanced spreads over exactly the least shown, uniform over every word of
// the switched-on topics. 200 picks miss a word with a chance below 2^-100.
TEST_F(TakeNextWord, EachPickSpreadsOverItsWholeSet) {
  const std::pair<Pick, std::set<std::string>> cases[] = {
      {Pick::balanced, {"seldom", "rarely"}},
      {Pick::uniform, {"often", "seldom", "rarely", "always"}},
  };
  for (const auto& [pick, expected] : cases) {
    std::set<std::string> seen;
    for (int round = 0; round < 200; ++round) {
      // Restoring the counts before every pick makes each of the 200 picks a fresh draw from the
      // same set.
      set_counts();
      seen.insert(take(pick));
    }
    EXPECT_EQ(seen, expected) << pick_name(pick);
  }
}

TEST_F(TakeNextWord, NothingEligibleTakesNothing) {
  execute_sql(connection_, "UPDATE topics SET is_active = 0");
  for (const Pick pick : {Pick::uniform, Pick::balanced}) {
    auto word = take_next_word(connection_, pick, any_time);
    ASSERT_TRUE(word);
    EXPECT_EQ(*word, std::nullopt);
  }
  // No topic is on, so both picks succeed with no word and leave every count as set: 3+1+1+5+0 =
  // 10.
  EXPECT_EQ(query_rows(connection_, "SELECT SUM(times_shown) FROM words"),
            (std::vector<std::vector<std::string>>{{"10"}}));
}

}  // namespace
}  // namespace lumaquill::reminders

/*
 * Tests the review commands through CommandFixture: the queue, grading, undo and the new-word
 * limit. Words go straight into the store, and grade_word receives an "at" time a given number of
 * seconds before the current clock, so due times are relative to when the test runs. The queue
 * answer is read as JSON: a word record or null, counts of due and new words, and next_due.
 * Refusals are checked for their error texts and for storing no review option.
 */
#include "review/review_commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "clock/clock.h"
#include "clock/utc_time.h"
#include "command_fixture.h"
#include "db/words.h"

namespace lumaquill::review {
namespace {

using Json = nlohmann::json;

class ReviewCommands : public testing::CommandFixture {
 protected:
  std::int64_t add_word(const std::string& word, const std::string& topic) {
    auto guard = db_->lock();
    EXPECT_TRUE(db::add_word(**guard, word, "meaning of " + word, topic));
    // The guard spans the insert and this query, so MAX(id) is the word just added.
    return std::stoll(testing::query_rows(**guard, "SELECT MAX(id) FROM words")[0][0]);
  }

  void switch_on(const std::string& topic) {
    auto guard = db_->lock();
    testing::execute_sql(**guard, "UPDATE topics SET is_active = 1 WHERE topic = '" + topic + "'");
  }

  Json grade(std::int64_t id, const std::string& grade, std::int64_t seconds_ago) {
    const std::string at =
        clock::format_utc_time(clock::utc_seconds(*clock::system_clock()) - seconds_ago);
    return Json::parse(ok("grade_word", R"({"id":)" + std::to_string(id) + R"(,"grade":")" + grade +
                                            R"(","at":")" + at + R"("})"));
  }

  Json queue(bool all_topics, int new_limit) {
    return Json::parse(
        ok("get_review_queue", std::string(R"({"allTopics":)") + (all_topics ? "true" : "false") +
                                   R"(,"newLimit":)" + std::to_string(new_limit) + "}"));
  }

  static std::string head(const Json& answer) {
    // "none" stands for a queue with no word to review.
    return answer["word"].is_null() ? "none" : answer["word"]["word"].get<std::string>();
  }
};

TEST_F(ReviewCommands, BeforeAnyGradeTheOldestNewWordOfTheSwitchedOnTopicsComesFirst) {
  add_word("gato", "off");
  add_word("perro", "animals");
  add_word("vaca", "animals");
  switch_on("animals");

  const Json answer = queue(false, 20);
  EXPECT_EQ(head(answer), "perro");
  EXPECT_EQ(answer["due"], 0);
  EXPECT_EQ(answer["new"], 2);
  EXPECT_TRUE(answer["next_due"].is_null());
  // allTopics brings in "gato", which was added first and so is the oldest new word.
  EXPECT_EQ(head(queue(true, 20)), "gato");
  // With a limit of 0 no new word may lead, and nothing is due, so there is no head.
  EXPECT_EQ(head(queue(false, 0)), "none");
}

// Due words before new ones, the longest overdue for its stability first; new words only within
// the session's limit; words not yet due only as the time the next one falls due.
TEST_F(ReviewCommands, DueWordsComeBeforeNewOnesWithinTheScopeAndTheLimit) {
  add_word("perro", "animals");  // never graded
  const auto due = add_word("vaca", "animals");
  const auto later = add_word("oveja", "animals");
  const auto off_topic_due = add_word("gato", "off");
  switch_on("animals");
  grade(due, "again", 3600);
  grade(off_topic_due, "again", 7200);
  // vaca was graded again an hour back, and gato two hours back in a topic that is off. oveja was
  // graded easy a minute ago and is not yet due; its answer carries the due time that next_due
  // must match.
  const Json not_due = grade(later, "easy", 60);

  struct Case {
    bool all_topics;
    int new_limit;
    const char* head;
    int due;
    int new_words;
  };
  // With all topics, gato leads because it is longer overdue than vaca. The new count is 1 at both
  // limit 20 and limit 0.
  for (const Case& expected : {Case{false, 20, "vaca", 1, 1}, Case{true, 20, "gato", 2, 1},
                               Case{false, 0, "vaca", 1, 1}}) {
    const Json answer = queue(expected.all_topics, expected.new_limit);
    SCOPED_TRACE(answer.dump());
    EXPECT_EQ(head(answer), expected.head);
    EXPECT_EQ(answer["due"], expected.due);
    EXPECT_EQ(answer["new"], expected.new_words);
    EXPECT_EQ(answer["next_due"], not_due["due"]);
  }

  // Grading vaca easy now leaves nothing due in scope, so only the new-word limit decides whether
  // perro leads.
  grade(due, "easy", 0);
  EXPECT_EQ(head(queue(false, 1)), "perro");
  EXPECT_EQ(head(queue(false, 0)), "none");
}

// The review page grades through the memory commands only: the reminder counts stay as they were.
TEST_F(ReviewCommands, ReviewingLeavesTheReminderCountsAlone) {
  const auto id = add_word("perro", "animals");
  switch_on("animals");
  // Queue, grade and undo must leave these reminder columns as read here.
  const auto before = rows("SELECT times_shown, last_shown FROM words");

  EXPECT_EQ(head(queue(false, 20)), "perro");
  grade(id, "good", 0);
  ok("undo_grade", R"({"id":)" + std::to_string(id) + "}");
  grade(id, "again", 0);

  EXPECT_EQ(rows("SELECT times_shown, last_shown FROM words"), before);
}

TEST_F(ReviewCommands, TheNewWordLimitIsTwentyUntilSavedAndKeptAfterwards) {
  EXPECT_EQ(ok("get_review_options", "{}"), R"({"new_words_per_session":20})");

  // 0 and 1000 are both accepted; 1001 is refused below.
  EXPECT_EQ(ok("update_review_options", R"({"newWordsPerSession":0})"), "null");
  EXPECT_EQ(ok("get_review_options", "{}"), R"({"new_words_per_session":0})");
  EXPECT_EQ(ok("update_review_options", R"({"newWordsPerSession":1000})"), "null");
  EXPECT_EQ(ok("get_review_options", "{}"), R"({"new_words_per_session":1000})");
}

struct Refusal {
  const char* command;
  const char* args;
  std::vector<const char*> mentions;
};

// Lets gtest print a failing case as its command and arguments.
void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.command << " " << refusal.args;
}

class ReviewRefusals : public ReviewCommands, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ReviewRefusals, NameTheKeyAndStoreNothing) {
  auto answer = call(GetParam().command, GetParam().args);
  // *answer is evaluated only on failure, which is when the call succeeded and holds a value.
  ASSERT_FALSE(answer) << *answer;
  for (const char* text : GetParam().mentions) {
    EXPECT_NE(answer.error().message.find(text), std::string::npos)
        << answer.error().message << " lacks " << text;
  }
  // Each refusal must leave the limit at its default of 20.
  EXPECT_EQ(ok("get_review_options", "{}"), R"({"new_words_per_session":20})");
}

// A string for allTopics is refused, and so are a negative limit, a limit above 1000 and a
// fractional one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReviewRefusals,
    ::testing::Values(
        Refusal{"get_review_queue", R"({"newLimit":20})", {"`allTopics`", "missing"}},
        Refusal{"get_review_queue", R"({"allTopics":"yes","newLimit":20})", {"`allTopics`"}},
        Refusal{"get_review_queue", R"({"allTopics":false})", {"`newLimit`", "missing"}},
        Refusal{"get_review_queue",
                R"({"allTopics":false,"newLimit":-1})",
                {"`newLimit`", "0 to 1000", "found -1"}},
        Refusal{"update_review_options",
                R"({"newWordsPerSession":1001})",
                {"`newWordsPerSession`", "found 1001"}},
        Refusal{"update_review_options", R"({"newWordsPerSession":2.5})", {"`newWordsPerSession`"}},
        Refusal{"update_review_options", "{}", {"`newWordsPerSession`", "missing"}}));

}  // namespace
}  // namespace lumaquill::review

/*
 * Tests the memory commands through the fixture's ok and call helpers. It checks the exact text
 * and member order of the answers, that a preview matches the grade it previews, and that undo
 * steps back one grade at a time. It also checks that deleting a word takes its rows with it and
 * that refused calls name the faulty key. stored() snapshots both memory tables, so a test can
 * show that a call changed nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_fixture.h"

namespace lumaquill::memory {
namespace {

using Json = nlohmann::json;

class MemoryCommands : public testing::MemoryFixture {
 protected:
  // Both memory tables as text, to show that a refused call stored nothing.
  std::vector<std::vector<std::string>> stored() {
    // Rows are tagged 'memory' or 'review' and sorted by tag and then id. Two snapshots are equal
    // only when every listed column of every row matches.
    return sql(
        "SELECT 'memory', word_id, state, stability, difficulty, due, last_review, reps, lapses, "
        "learning_step FROM word_memory UNION ALL SELECT 'review', id, word_id, reviewed_at, "
        "grade, state_before, prior_stability, prior_due, prior_reps, prior_learning_step "
        "FROM word_reviews ORDER BY 1, 2");
  }
};

// The record is parsed into ordered_json so its member order is kept. Comparing dump() text then
// checks the order, the zeros and the null due and last_review.
nlohmann::ordered_json never_graded(std::int64_t id) {
  return nlohmann::ordered_json::parse(
      R"({"word_id":)" + std::to_string(id) +
      R"(,"state":"new","due":null,"stability":0,"difficulty":0,"reps":0,)"
      R"("lapses":0,"last_review":null})");
}

TEST_F(MemoryCommands, AWordNeverGradedIsNew) {
  const auto id = add_word("laufen");
  const auto memory = ok("get_word_memory", {{"id", id}});
  EXPECT_EQ(memory.dump(), never_graded(id).dump());
}

TEST_F(MemoryCommands, AGradeAnswersTheMemoryRecordInItsMemberOrder) {
  const auto id = add_word("laufen");
  const auto memory =
      ok("grade_word", {{"id", id}, {"grade", "good"}, {"at", "2026-01-01T00:00:00Z"}});
  std::vector<std::string> members;
  for (const auto& [key, value] : memory.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"word_id", "state", "due", "stability", "difficulty",
                                               "reps", "lapses", "last_review"}));
  // A first "good" on a new word gives "learning", not "review".
  EXPECT_EQ(memory["state"], "learning");
  EXPECT_EQ(memory["last_review"], "2026-01-01T00:00:00Z");
  // The grade's answer must be exactly what get_word_memory reads back afterwards.
  EXPECT_EQ(memory, ok("get_word_memory", {{"id", id}}));
}

// What preview_grades shows for a grade is what that grade then gives; the preview stores nothing.
TEST_F(MemoryCommands, APreviewShowsWhatEachGradeWouldGiveAndStoresNothing) {
  const auto id = add_word("laufen");
  ok("grade_word", {{"id", id}, {"grade", "good"}, {"at", "2026-01-01T00:00:00Z"}});
  ok("grade_word", {{"id", id}, {"grade", "good"}, {"at", "2026-01-01T00:10:00Z"}});
  const std::string at = "2026-01-05T08:00:00Z";
  const auto before = stored();
  const auto preview = ok("preview_grades", {{"id", id}, {"at", at}});
  EXPECT_EQ(stored(), before);
  for (const std::string grade : {"again", "hard", "good", "easy"}) {
    SCOPED_TRACE(grade);
    EXPECT_EQ(preview[grade], ok("grade_word", {{"id", id}, {"grade", grade}, {"at", at}}));
    // Undoing after each grade makes every grade start from the memory the preview was made from.
    // Without it, each grade would build on the last one and differ from its preview.
    ok("undo_grade", {{"id", id}});
  }
}

TEST_F(MemoryCommands, UndoTakesBackOneGradeAtATimeUntilNoneIsLeft) {
  const auto id = add_word("laufen");
  const auto first =
      ok("grade_word", {{"id", id}, {"grade", "good"}, {"at", "2026-01-01T00:00:00Z"}});
  ok("grade_word", {{"id", id}, {"grade", "again"}, {"at", "2026-01-02T00:00:00Z"}});

  // An undo answers the memory from before the grade it removes, here the one left by the first
  // grade.
  EXPECT_EQ(ok("undo_grade", {{"id", id}}), first);
  EXPECT_EQ(ok("get_word_memory", {{"id", id}}), first);
  // Undoing the first grade answers the never-graded record and leaves no row in either table.
  EXPECT_EQ(ok("undo_grade", {{"id", id}}).dump(), never_graded(id).dump());
  EXPECT_TRUE(stored().empty());
  // With no grade left, a further undo is refused, and the message names the word's id.
  const auto nothing_left = call("undo_grade", {{"id", id}});
  ASSERT_FALSE(nothing_left);
  EXPECT_EQ(nothing_left.error().message, "nothing to undo for word " + std::to_string(id));
}

TEST_F(MemoryCommands, DeletingAWordRemovesItsMemoryAndReviews) {
  const auto kept = add_word("laufen");
  const auto deleted = add_word("gehen");
  for (const auto id : {kept, deleted}) {
    ok("grade_word", {{"id", id}, {"grade", "easy"}, {"at", "2026-01-01T00:00:00Z"}});
  }
  ok("delete_word", {{"id", deleted}});
  // Each word was graded once, so the kept word owns one memory row and one review row. That gives
  // two rows with its id and none with the deleted word's id.
  const auto left =
      sql("SELECT word_id FROM word_memory UNION ALL SELECT word_id FROM word_reviews ORDER BY 1");
  EXPECT_EQ(left, (std::vector<std::vector<std::string>>{{std::to_string(kept)},
                                                         {std::to_string(kept)}}));
}

TEST_F(MemoryCommands, EveryCommandRefusesAWordThatDoesNotExist) {
  for (const std::string command :
       {"grade_word", "get_word_memory", "preview_grades", "undo_grade"}) {
    SCOPED_TRACE(command);
    // The same arguments are sent to all four commands, and for each of them the unknown id is the
    // reason given.
    const auto answer = call(command, {{"id", 404}, {"grade", "good"}, {"at", nullptr}});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, "no word with id 404");
  }
}

// The args member holds the string "ID" where the real id goes, because the id is known only after
// add_word. The error member is the exact message expected.
struct Refusal {
  const char* command;
  Json args;  // "ID" stands for the word's id
  const char* error;
};

// The word was graded at 2026-01-01T12:00:00Z before each case.
TEST_F(MemoryCommands, BadArgumentsAreRefusedNamingTheKeyAndStoreNothing) {
  // Among these cases, 11:59:59Z is one second before the grade at 12:00:00Z, so it breaks time
  // order. February 30 is not a real date, a "+01:00" offset is not UTC, and a bare number is not
  // the expected string. A matching case must differ, because "Good" is refused even though "good"
  // is accepted.
  const std::vector<Refusal> refusals = {
      {"grade_word",
       {{"grade", "good"}, {"at", nullptr}},
       "invalid argument `id` for command `grade_word`: the key is missing"},
      {"grade_word",
       {{"id", "ID"}, {"grade", "great"}, {"at", nullptr}},
       R"(invalid argument `grade` for command `grade_word`: expected "again", "hard", "good" or )"
       R"("easy", found "great")"},
      {"grade_word",
       {{"id", "ID"}, {"grade", "Good"}, {"at", nullptr}},
       R"(invalid argument `grade` for command `grade_word`: expected "again", "hard", "good" or )"
       R"("easy", found "Good")"},
      {"grade_word",
       {{"id", "ID"}, {"grade", "good"}},
       "invalid argument `at` for command `grade_word`: the key is missing"},
      {"grade_word",
       {{"id", "ID"}, {"grade", "good"}, {"at", "2026-01-02 00:00:00"}},
       R"(invalid argument `at` for command `grade_word`: expected a UTC time )"
       R"("YYYY-MM-DDTHH:MM:SSZ" or null, found "2026-01-02 00:00:00")"},
      {"grade_word",
       {{"id", "ID"}, {"grade", "good"}, {"at", "2026-02-30T00:00:00Z"}},
       R"(invalid argument `at` for command `grade_word`: expected a UTC time )"
       R"("YYYY-MM-DDTHH:MM:SSZ" or null, found "2026-02-30T00:00:00Z")"},
      {"grade_word",
       {{"id", "ID"}, {"grade", "good"}, {"at", "2026-01-02T00:00:00+01:00"}},
       R"(invalid argument `at` for command `grade_word`: expected a UTC time )"
       R"("YYYY-MM-DDTHH:MM:SSZ" or null, found "2026-01-02T00:00:00+01:00")"},
      {"grade_word",
       {{"id", "ID"}, {"grade", "good"}, {"at", 1767225600}},
       "invalid argument `at` for command `grade_word`: expected a string, found 1767225600 (or "
       "null)"},
      {"grade_word",
       {{"id", "ID"}, {"grade", "good"}, {"at", "2999-01-01T00:00:00Z"}},
       "invalid argument `at` for command `grade_word`: more than a minute in the future"},
      {"grade_word",
       {{"id", "ID"}, {"grade", "good"}, {"at", "2026-01-01T11:59:59Z"}},
       "invalid argument `at` for command `grade_word`: reviews must be in time order"},
      {"preview_grades",
       {{"id", "ID"}, {"at", "2026-01-01T11:59:59Z"}},
       "invalid argument `at` for command `preview_grades`: reviews must be in time order"},
      {"preview_grades",
       {{"id", "ID"}, {"at", "tomorrow"}},
       R"(invalid argument `at` for command `preview_grades`: expected a UTC time )"
       R"("YYYY-MM-DDTHH:MM:SSZ" or null, found "tomorrow")"},
      {"undo_grade",
       {{"id", 1.5}},
       "invalid argument `id` for command `undo_grade`: expected an integer written without "
       "fraction or exponent, within the 64-bit signed range, found 1.5"},
  };
  const auto id = add_word("laufen");
  // This grade at 12:00:00Z is what makes the 11:59:59Z cases out of order.
  ok("grade_word", {{"id", id}, {"grade", "good"}, {"at", "2026-01-01T12:00:00Z"}});
  // One snapshot is taken for all cases, so no refused call may store anything, not even in
  // combination with an earlier one.
  const auto before = stored();
  for (const auto& refusal : refusals) {
    Json args = refusal.args;
    // Only the string "ID" is replaced, so the 1.5 of the last case reaches the command unchanged.
    if (args.contains("id") && args["id"] == "ID") args["id"] = id;
    SCOPED_TRACE(std::string(refusal.command) + " " + args.dump());
    const auto answer = call(refusal.command, args);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, refusal.error);
    EXPECT_EQ(stored(), before);
  }
}

}  // namespace
}  // namespace lumaquill::memory

/*
 * Tests words_in_due_order over a store built with grade_word and direct SQL. The cases are the
 * order before any grade, and the order of overdue, new and not yet due words. Words of a
 * switched-off topic must never appear. order() reads the names under the database lock, and
 * NotYetDue chooses whether words not yet due come last or are left out.
 */
#include "memory/due_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock/clock.h"
#include "clock/utc_time.h"
#include "memory_fixture.h"

namespace lumaquill::memory {
namespace {

class DueOrder : public testing::MemoryFixture {
 protected:
  void grade(std::int64_t id, const std::string& grade, const std::string& at) {
    ok("grade_word", {{"id", id}, {"grade", grade}, {"at", at}});
  }

  // A query error is recorded as a test failure together with its message.
  std::vector<std::string> order(std::int64_t now, NotYetDue not_yet_due) {
    auto connection = db_->lock();
    auto words = words_in_due_order(**connection, now, not_yet_due, std::nullopt);
    EXPECT_TRUE(words) << words.error().message;
    std::vector<std::string> names;
    for (const auto& word : words.value()) names.push_back(word.word);
    return names;
  }
};

TEST_F(DueOrder, BeforeAnyGradeTheWordsComeOldestFirst) {
  add_word("second");
  add_word("first");
  add_word("off", "switched off");
  run_sql("UPDATE topics SET is_active = 0 WHERE topic = 'switched off'");
  // "second" was added before "first", so only created_at can put "first" ahead of it.
  run_sql("UPDATE words SET created_at = '2025-01-01 00:00:00' WHERE word = 'first'");
  run_sql("UPDATE words SET created_at = '2025-06-01 00:00:00' WHERE word = 'second'");
  EXPECT_EQ(order(clock::utc_seconds(*clock::system_clock()), NotYetDue::last),
            (std::vector<std::string>{"first", "second"}));
}

// Overdue words by lowest predicted recall, then new words, then (for reminders) the rest by due
// time; words of switched-off topics never.
TEST_F(DueOrder, OverdueByLowestRecallThenNewThenDueSoonest) {
  // Graded "easy" once: stability 8.2956 days, due 8 days later.
  const auto easy_early = add_word("easy in January");
  const auto easy_later = add_word("easy in February");
  // Graded "again": due one minute later, stability 0.212 days.
  const auto again = add_word("again on 1 March");
  const auto not_due = add_word("easy on 25 March");
  add_word("new");
  const auto off = add_word("off", "switched off");
  grade(easy_early, "easy", "2026-01-01T00:00:00Z");
  grade(easy_later, "easy", "2026-02-01T00:00:00Z");
  grade(again, "again", "2026-03-01T00:00:00Z");
  grade(not_due, "easy", "2026-03-25T00:00:00Z");
  // Graded "again" on 1 January, this word would be the most overdue, so its absence shows that
  // the switched-off topic is what keeps it out.
  grade(off, "again", "2026-01-01T00:00:00Z");
  run_sql("UPDATE topics SET is_active = 0 WHERE topic = 'switched off'");

  const auto now = clock::parse_utc_time("2026-03-27T00:00:00Z").value();
  // Elapsed days per day of stability: 26/0.212, 85/8.2956 and 54/8.2956.
  const std::vector<std::string> due_first = {"again on 1 March", "easy in January",
                                              "easy in February", "new"};
  // Graded "easy" on 25 March, this word is due 8 days later, on 2 April, which is after now. It
  // therefore appears only with NotYetDue::last, after the new word.
  auto with_rest = due_first;
  with_rest.push_back("easy on 25 March");
  // The ratios come to about 122.6, 10.2 and 6.5, so the word with the lowest predicted recall,
  // "again on 1 March", comes first.
  EXPECT_EQ(order(now, NotYetDue::last), with_rest);
  EXPECT_EQ(order(now, NotYetDue::left_out), due_first);
}

}  // namespace
}  // namespace lumaquill::memory

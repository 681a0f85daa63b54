/*
 * Tests the due pick of take_next_word and the grading choices ReminderDisplay attaches to due
 * reminders, on a real store through a shared DbState. Words are graded with memory::grade_word at
 * chosen UTC seconds, and reminders are taken one after another at a single now_. Notifications
 * are read back from the FakeAppHandle, and the tests call their recorded callbacks as the user's
 * click.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "db/words.h"
#include "fake_app_handle.h"
#include "memory/grading.h"
#include "reminders/next_word.h"
#include "reminders/reminder_display.h"
#include "test_database.h"

namespace lumaquill::reminders {
namespace {

using testing::execute_sql;
using testing::query_rows;

constexpr std::int64_t day = 86400;

class DueReminders : public ::testing::Test {
 protected:
  // Whatever topic is given, only 'on' is switched on, so a word added to another topic stays in a
  // switched-off topic.
  std::int64_t add_word(const std::string& word, const std::string& topic = "on") {
    auto connection = db_->lock();
    EXPECT_TRUE(db::add_word(**connection, word, word + " meaning", topic));
    execute_sql(**connection, "UPDATE topics SET is_active = 1 WHERE topic = 'on'");
    return std::stoll(query_rows(**connection, "SELECT MAX(id) FROM words").at(0).at(0));
  }

  void grade(std::int64_t id, fsrs::Grade grade, std::int64_t at) {
    auto connection = db_->lock();
    auto graded = memory::grade_word(**connection, id, grade, at);
    // ASSERT_TRUE in this void helper returns only from the helper, so the calling test goes on
    // after a failed grade.
    ASSERT_TRUE(graded) << graded.error().message;
  }

  // The words of `count` reminders in a row.
  std::vector<std::string> take(int count) {
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
      auto connection = db_->lock();
      // Every take uses the same now_, so later takes differ only through what earlier ones wrote.
      auto word = take_next_word(**connection, Pick::due, now_);
      EXPECT_TRUE(word && word->has_value());
      // A missing word is recorded as an empty string so the comparison shows where the run ran
      // short.
      words.push_back(word && word->has_value() ? (*word)->word : "");
    }
    return words;
  }

  std::vector<std::vector<std::string>> memory_rows() {
    auto connection = db_->lock();
    return query_rows(**connection, "SELECT word_id, state, reps FROM word_memory");
  }

  // Read once at construction, so the grade times below are fixed offsets from the time every take
  // uses.
  const std::int64_t now_ = clock::utc_seconds(*clock::system_clock());
  testing::TestDatabase store_;
  std::shared_ptr<db::DbState> db_ = store_.start_shared();
  std::shared_ptr<testing::FakeAppHandle> app_ = std::make_shared<testing::FakeAppHandle>();
};

// Overdue words come before new ones and new ones before words not yet due, but the previous
// reminder's word is passed over while another word is eligible.
TEST_F(DueReminders, OverdueThenNewThenNotYetDueNeverTheSameWordTwiceInARow) {
  const auto overdue = add_word("overdue");
  const auto not_due = add_word("not due");
  add_word("new");
  add_word("switched off", "off");
  grade(overdue, fsrs::Grade::easy, now_ - 30 * day);
  grade(not_due, fsrs::Grade::easy, now_ - day);

  // Trace: "overdue", graded easy 30 days ago, is due and leads. The second take may not repeat
  // it, so the never-graded "new" follows. The third may not repeat "new", and "overdue" is still
  // due. "switched off" never comes.
  EXPECT_EQ(take(3), (std::vector<std::string>{"overdue", "new", "overdue"}));

  // Known again: due in weeks, so the new word leads, then the word due soonest.
  grade(overdue, fsrs::Grade::good, now_);
  // Trace: "new" leads. "not due" follows, since "new" may not repeat and "not due" falls due
  // before "overdue". Then "new" comes again.
  EXPECT_EQ(take(3), (std::vector<std::string>{"new", "not due", "new"}));

  {
    auto connection = db_->lock();
    execute_sql(**connection, "DELETE FROM words WHERE word IN ('new', 'not due')");
  }
  EXPECT_EQ(take(2), (std::vector<std::string>{"overdue", "overdue"})) << "the only word left";
}

struct Choice {
  const char* id;
  const char* state;  // after the grade
};

// "I knew it" grades "good" and "I forgot" grades "again", at the time of the click, in both
// modes; the notification texts stay as without grading.
TEST_F(DueReminders, TheKnewAndForgotChoicesGradeTheWord) {
  const ReminderDisplay display(app_, db_);
  const auto id = add_word("perro");
  models::Word word{id, "perro", "dog", "on", 0, std::nullopt, ""};

  display.show(word, {Mode::show, Pick::due, std::nullopt});
  auto shown = app_->choice_notifications_so_far();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "perro");
  // The body is the meaning, a newline and the topic in brackets.
  EXPECT_EQ(shown[0].body, "dog\n[on]");
  ASSERT_EQ(shown[0].choices.size(), 2u);
  EXPECT_EQ(shown[0].choices[0].id, "knew");
  EXPECT_EQ(shown[0].choices[0].label, "I knew it");
  EXPECT_EQ(shown[0].choices[1].id, "forgot");
  EXPECT_EQ(shown[0].choices[1].label, "I forgot");
  shown[0].on_choice("knew");
  const auto id_text = std::to_string(id);
  // The first grade of a new word leaves it learning with one repetition.
  EXPECT_EQ(memory_rows(), (std::vector<std::vector<std::string>>{{id_text, "learning", "1"}}));

  // Recall mode shows only the topic at first; the meaning and both choices come in the follow-up
  // after the reveal action.
  display.show(word, {Mode::recall, Pick::due, std::nullopt});
  const auto asked = app_->action_notifications_so_far();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].body, "[on]");
  EXPECT_EQ(asked[0].action_id, "reveal");
  EXPECT_EQ(asked[0].follow_up_body, "dog\n[on]");
  ASSERT_EQ(asked[0].follow_up_choices.size(), 2u);
  EXPECT_EQ(asked[0].follow_up_choices[1].label, "I forgot");
  asked[0].on_follow_up_choice("forgot");
  {
    auto connection = db_->lock();
    EXPECT_EQ(query_rows(**connection, "SELECT grade FROM word_reviews ORDER BY id"),
              (std::vector<std::vector<std::string>>{{"good"}, {"again"}}));
  }
  // Read after the click, so a last_review within a minute of it shows the grade took the time of
  // the click.
  const auto graded_at = clock::utc_seconds(*clock::system_clock());
  {
    auto connection = db_->lock();
    const auto memory = memory::get_word_memory(**connection, id);
    ASSERT_TRUE(memory);
    EXPECT_NEAR(static_cast<double>(*memory->memory.last_review), static_cast<double>(graded_at),
                60.0);
  }
}

// The other picks keep today's notifications; a grade for a word deleted meanwhile is dropped.
TEST_F(DueReminders, OnlyDueRemindersAskAndAGradeForADeletedWordIsDropped) {
  const ReminderDisplay display(app_, db_);
  const auto id = add_word("perro");
  const models::Word word{id, "perro", "dog", "on", 0, std::nullopt, ""};
  display.show(word, {Mode::show, Pick::balanced, std::nullopt});
  display.show(word, {Mode::recall, Pick::uniform, std::nullopt});
  EXPECT_TRUE(app_->choice_notifications_so_far().empty());
  // Only the balanced show made a plain notification; the uniform recall one is an action
  // notification without choices.
  EXPECT_EQ(app_->notifications_so_far().size(), 1u);
  EXPECT_TRUE(app_->action_notifications_so_far().at(0).follow_up_choices.empty());

  display.show(word, {Mode::show, Pick::due, std::nullopt});
  {
    auto connection = db_->lock();
    ASSERT_TRUE(db::delete_word(**connection, id));
  }
  // The click comes after the word is deleted, so the grade has no word to write to.
  app_->choice_notifications_so_far().at(0).on_choice("knew");
  {
    auto connection = db_->lock();
    EXPECT_TRUE(query_rows(**connection, "SELECT word_id FROM word_memory").empty());
    EXPECT_TRUE(query_rows(**connection, "SELECT word_id FROM word_reviews").empty());
  }
}

}  // namespace
}  // namespace lumaquill::reminders

/*
 * Tests the reminder commands end to end through CommandFixture's ok, call and rows helpers. SetUp
 * adds a NotificationScheduler on a WakeChannel, an OptionsChanged callback that wakes it and a
 * ReminderDisplay on the fake app. The channel's pending count shows whether a command woke the
 * scheduler. Options are read back both through get_reminder_options and, with read_options, from
 * a second connection on the same store. Rejected updates are checked for the texts in their error
 * messages and for leaving the stored options and the wake count unchanged.
 */
#include "reminders/reminder_commands.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_fixture.h"
#include "db/words.h"
#include "reminders/options_changed.h"
#include "reminders/options_store.h"
#include "reminders/reminder_display.h"
#include "scheduler/notification_scheduler.h"

namespace lumaquill::reminders {
namespace {

using testing::execute_sql;

// The keys come back in snake_case, while updates send quietHours in camel case.
constexpr const char* defaults = R"({"mode":"show","pick":"uniform","quiet_hours":null})";

// The shared state as start-up registers it.
class ReminderCommands : public testing::CommandFixture {
 protected:
  void SetUp() override {
    // The base SetUp runs first so that state_ and app_ are ready before these entries are added.
    CommandFixture::SetUp();
    auto scheduler = std::make_shared<scheduler::NotificationScheduler>(channel_);
    state_.manage(scheduler);
    // The callback holds its own copy of the pointer, so the scheduler lives as long as the
    // OptionsChanged entry.
    state_.manage(std::make_shared<OptionsChanged>([scheduler] { scheduler->wake(); }));
    state_.manage(std::make_shared<ReminderDisplay>(app_));
  }

  void add_word(const std::string& word, const std::string& meaning, const std::string& topic) {
    auto connection = db_->lock();
    ASSERT_TRUE(db::add_word(**connection, word, meaning, topic));
    execute_sql(**connection, "UPDATE topics SET is_active = 1 WHERE topic = '" + topic + "'");
  }

  std::shared_ptr<scheduler::WakeChannel> channel_ = std::make_shared<scheduler::WakeChannel>();
};

TEST_F(ReminderCommands, SavedOptionsWakeTheSchedulerAndSurviveARestart) {
  EXPECT_EQ(ok("get_reminder_options"), defaults);

  const std::string saved =
      R"({"mode":"recall","pick":"balanced","quiet_hours":{"start":"22:00","end":"07:30"}})";
  EXPECT_EQ(
      ok("update_reminder_options",
         R"({"mode":"recall","pick":"balanced","quietHours":{"start":"22:00","end":"07:30"}})"),
      "null");
  // Each accepted update adds one pending wake to the channel.
  EXPECT_EQ(channel_->pending(), 1u);
  EXPECT_EQ(ok("get_reminder_options"), saved);

  // A second connection on the same store file reads the saved options, so they were written to
  // the store and not only kept in memory.
  auto restarted = store_.start();
  auto read = read_options(restarted);
  ASSERT_TRUE(read);
  EXPECT_EQ(to_json(*read).dump(), saved);

  // Saving the defaults stores null quiet hours and wakes the scheduler a second time. The
  // settings row stays at id 1, a 60-minute interval and switched off.
  EXPECT_EQ(ok("update_reminder_options", R"({"mode":"show","pick":"uniform","quietHours":null})"),
            "null");
  EXPECT_EQ(channel_->pending(), 2u);
  EXPECT_EQ(ok("get_reminder_options"), defaults);
  // The reminder tables are not touched.
  EXPECT_EQ(rows("SELECT * FROM settings"),
            (std::vector<std::vector<std::string>>{{"1", "60", "0"}}));
}

// Only another program could store such a row; the command says so rather than guess.
TEST_F(ReminderCommands, ARowNoCommandWroteIsReported) {
  // The save comes first, so a reminders row for quiet_start exists for the update below to
  // change.
  ASSERT_EQ(ok("update_reminder_options", R"({"mode":"show","pick":"uniform","quietHours":null})"),
            "null");
  {
    auto connection = db_->lock();
    // 25:00 lies outside 00:00 to 23:59.
    execute_sql(**connection,
                "UPDATE options SET value = '25:00' WHERE module = 'reminders' AND key = "
                "'quiet_start'");
  }
  auto answer = call("get_reminder_options", "{}");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message, "stored reminder options are not valid");
}

struct Rejection {
  std::string args;
  std::vector<std::string> mentions;  // besides the command's name
};

class ReminderOptionsRejected : public ReminderCommands,
                                public ::testing::WithParamInterface<Rejection> {};

TEST_P(ReminderOptionsRejected, NamesTheKeyAndChangesNothing) {
  // Non-default options are stored first, so an update that fell back to the defaults would show
  // as a change.
  ASSERT_EQ(
      ok("update_reminder_options",
         R"({"mode":"recall","pick":"balanced","quietHours":{"start":"12:00","end":"13:00"}})"),
      "null");
  const auto before = ok("get_reminder_options");
  const auto pending = channel_->pending();

  const auto& rejection = GetParam();
  auto answer = call("update_reminder_options", rejection.args);
  // The streamed *answer is evaluated only when the assertion fails, which is when the call
  // succeeded and holds a value.
  ASSERT_FALSE(answer) << *answer;
  const auto& message = answer.error().message;
  // Every message must name the command in backquotes, and each mentioned text must appear in it
  // as a substring.
  EXPECT_NE(message.find("`update_reminder_options`"), std::string::npos) << message;
  for (const auto& text : rejection.mentions) {
    EXPECT_NE(message.find(text), std::string::npos) << message << " lacks " << text;
  }
  EXPECT_EQ(ok("get_reminder_options"), before);
  EXPECT_EQ(channel_->pending(), pending);
}

// A valid quietHours fragment for the cases aimed at mode or pick.
constexpr const char* window_ok = R"("quietHours":null)";

// Mode and pick are valid, so only the window can be refused.
std::string with_window(const std::string& window) {
  return R"({"mode":"show","pick":"uniform","quietHours":)" + window + "}";
}

// "Show" fails because the match is exact. Times need two-digit hours and minutes within 00:00 to
// 23:59, with nothing around them. A window may not start and end at the same time.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderOptionsRejected,
    ::testing::Values(
        Rejection{"{}", {"`mode`", "missing"}},
        Rejection{std::string(R"({"mode":"show",)") + window_ok + "}", {"`pick`", "missing"}},
        Rejection{R"({"mode":"show","pick":"uniform"})", {"`quietHours`", "missing"}},
        Rejection{std::string(R"({"mode":1,"pick":"uniform",)") + window_ok + "}",
                  {"`mode`", "found 1"}},
        Rejection{std::string(R"({"mode":"Show","pick":"uniform",)") + window_ok + "}",
                  {"`mode`", R"("show" or "recall")", R"(found "Show")"}},
        Rejection{std::string(R"({"mode":"show","pick":null,)") + window_ok + "}",
                  {"`pick`", "null"}},
        Rejection{std::string(R"({"mode":"show","pick":"random",)") + window_ok + "}",
                  {"`pick`", R"("uniform" or "balanced")"}},
        Rejection{with_window(R"("22:00-07:30")"), {"`quietHours`", "an object or null"}},
        Rejection{with_window("[]"), {"`quietHours`", "an object or null"}},
        Rejection{with_window("{}"), {"`quietHours.start`", "missing"}},
        Rejection{with_window(R"({"start":"22:00"})"), {"`quietHours.end`", "missing"}},
        Rejection{with_window(R"({"start":2200,"end":"07:30"})"), {"`quietHours.start`", "2200"}},
        Rejection{with_window(R"({"start":"24:00","end":"07:30"})"),
                  {"`quietHours.start`", "00:00 to 23:59", R"("24:00")"}},
        Rejection{with_window(R"({"start":"22:00","end":"7:30"})"),
                  {"`quietHours.end`", R"("7:30")"}},
        Rejection{with_window(R"({"start":"22:00","end":"07:60"})"), {"`quietHours.end`"}},
        Rejection{with_window(R"({"start":"22:00","end":"07:30 "})"), {"`quietHours.end`"}},
        Rejection{with_window(R"({"start":"08:00","end":"08:00"})"),
                  {"`quietHours`", "the same time"}}));

// A window around the present local time, so that it holds "now" whatever the hour.
std::string window_around_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r is the POSIX form that fills the caller's struct.
  localtime_r(&now, &local);
  const auto start = format_clock_time({local.tm_hour, 0});
  // The window runs two hours from the current hour and wraps past midnight: at 23:40 it is 23:00
  // to 01:00, which still holds now because the minutes are under 60.
  const auto end = format_clock_time({(local.tm_hour + 2) % 24, 0});
  return R"({"start":")" + start + R"(","end":")" + end + R"("})";
}

TEST_F(ReminderCommands, ShowWordNowWithNothingEligibleShowsNothing) {
  {
    auto connection = db_->lock();
    ASSERT_TRUE(db::add_word(**connection, "perro", "dog", "animals"));  // its topic stays off
  }
  EXPECT_EQ(ok("show_word_now"), "null");
  EXPECT_TRUE(app_->notifications_so_far().empty());
  EXPECT_EQ(rows("SELECT times_shown FROM words"), (std::vector<std::vector<std::string>>{{"0"}}));
}

// Reminders are off (a new database) and the options put "now" in quiet hours: the user asked,
// so the word comes all the same, counted, by the chosen style, and the schedule is left alone.
TEST_F(ReminderCommands, ShowWordNowShowsByTheOptionsAtOnce) {
  // The angle brackets must reach the notification body unchanged.
  add_word("perro", "a <small> dog", "animals");
  ASSERT_EQ(ok("update_reminder_options",
               R"({"mode":"show","pick":"balanced","quietHours":)" + window_around_now() + "}"),
            "null");
  // Taken after the first save's wake, so the check at the end counts only what follows.
  const auto pending = channel_->pending();

  const auto shown = nlohmann::json::parse(ok("show_word_now"));
  EXPECT_EQ(shown["word"], "perro");
  EXPECT_EQ(
      app_->notifications_so_far(),
      (std::vector<std::pair<std::string, std::string>>{{"perro", "a <small> dog\n[animals]"}}));

  ASSERT_EQ(ok("update_reminder_options",
               R"({"mode":"recall","pick":"uniform","quietHours":)" + window_around_now() + "}"),
            "null");
  EXPECT_NE(ok("show_word_now"), "null");
  const auto asked = app_->action_notifications_so_far();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "perro");
  EXPECT_EQ(asked[0].body, "[animals]");
  EXPECT_EQ(asked[0].action_id, "reveal");
  EXPECT_EQ(asked[0].action_label, "Show meaning");
  EXPECT_EQ(asked[0].follow_up_title, "perro");
  EXPECT_EQ(asked[0].follow_up_body, "a <small> dog\n[animals]");

  // Both show_word_now calls were counted although the options put now inside quiet hours.
  EXPECT_EQ(rows("SELECT times_shown, last_shown IS NOT NULL FROM words"),
            (std::vector<std::vector<std::string>>{{"2", "1"}}));
  EXPECT_EQ(channel_->pending(), pending + 1) << "only the second save woke the scheduler";
}

}  // namespace
}  // namespace lumaquill::reminders

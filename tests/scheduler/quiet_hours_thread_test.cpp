#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "db/settings.h"
#include "db/words.h"
#include "fake_app_handle.h"
#include "fake_speaker.h"
#include "local_time.h"
#include "reminders/options_store.h"
#include "scheduler/notification_scheduler.h"
#include "scheduler/wall_clock.h"
#include "speech/speech_options.h"
#include "test_database.h"

namespace lumaquill::scheduler {
namespace {

using namespace std::chrono_literals;
using SystemClock = std::chrono::system_clock;
using testing::local_time;

constexpr auto patience = 10s;
// How late a reminder may come and still count as at once: a scheduler's thread starved on a
// loaded machine runs a second late, while a wrong hold runs late by an interval or by hours.
constexpr auto at_once = 1500ms;

// A wall clock that runs at real speed from a reading the test sets, and can be set again (jumped)
// at any time. Its waits look at it every few milliseconds, so a jump in either direction ends a
// wait the way the kernel ends a wait on the real clock when that is set.
class FakeWallClock final : public WallClock {
 public:
  explicit FakeWallClock(SystemClock::time_point reading) { set(reading); }

  void set(SystemClock::time_point reading) {
    offset_ = (reading - SystemClock::now()).count();
    ++sets_;
  }

  SystemClock::time_point now() const override {
    return SystemClock::now() + SystemClock::duration(offset_.load());
  }

  WakeChannel::WaitResult wait_until(WakeChannel& channel,
                                     SystemClock::time_point instant) const override {
    const auto sets_before = sets_.load();
    while (now() < instant && sets_.load() == sets_before) {
      const auto waited = channel.wait_until(std::chrono::steady_clock::now() + 5ms);
      if (waited != WakeChannel::WaitResult::timed_out) return waited;
    }
    return WakeChannel::WaitResult::timed_out;
  }

 private:
  std::atomic<SystemClock::rep> offset_;
  std::atomic<int> sets_ = 0;
};

// Notes the wall clock's reading at every notification, to tell when each was shown.
class TimedAppHandle final : public testing::FakeAppHandle {
 public:
  explicit TimedAppHandle(std::shared_ptr<const FakeWallClock> clock) : clock_(std::move(clock)) {}

  void show_notification(const std::string& title, const std::string& body) override {
    {
      std::lock_guard lock(mutex_);
      shown_at_.push_back(clock_->now());
    }
    FakeAppHandle::show_notification(title, body);
  }
  // With speech a reminder offers "Say it": counted as shown all the same.
  void show_choice_notification(const ChoiceNotification& notification) override {
    show_notification(notification.title, notification.body);
  }

  std::vector<SystemClock::time_point> shown_at() {
    std::lock_guard lock(mutex_);
    return shown_at_;
  }

 private:
  std::shared_ptr<const FakeWallClock> clock_;
  std::mutex mutex_;
  std::vector<SystemClock::time_point> shown_at_;
};

// Notes the wall-clock reading at each word it says.
class TimedSpeaker final : public testing::FakeSpeaker {
 public:
  explicit TimedSpeaker(std::shared_ptr<FakeWallClock> clock) : clock_(std::move(clock)) {}
  Result<void> speak(const std::string& text, const std::optional<std::string>& language,
                     double rate) override {
    const std::lock_guard lock(mutex_);
    said_at_.push_back(clock_->now());
    return FakeSpeaker::speak(text, language, rate);
  }
  std::vector<SystemClock::time_point> said_at() {
    const std::lock_guard lock(mutex_);
    return said_at_;
  }

 private:
  // Its own share of the clock: the scheduler's thread is detached and may say a word after the
  // test is gone.
  const std::shared_ptr<FakeWallClock> clock_;
  std::mutex mutex_;
  std::vector<SystemClock::time_point> said_at_;
};

// One word, reminders on every `interval_minutes` minutes of 100 ms, the wall clock in UTC.
class QuietHoursThread : public ::testing::Test {
 protected:
  static constexpr auto minute = 100ms;

  void start(SystemClock::time_point wall, std::optional<reminders::QuietHours> quiet_hours,
             std::int64_t interval_minutes = 5) {
    clock_ = std::make_shared<FakeWallClock>(wall);
    app_ = std::make_shared<TimedAppHandle>(clock_);
    speaker_ = std::make_shared<TimedSpeaker>(clock_);
    {
      auto connection = db_->lock();
      ASSERT_TRUE(db::add_word(**connection, "perro", "dog", "animals"));
      ASSERT_TRUE(db::toggle_topic(**connection, "animals"));
      ASSERT_TRUE(reminders::write_options(
          **connection, reminders::ReminderOptions{reminders::Mode::show, reminders::Pick::uniform,
                                                   quiet_hours}));
      ASSERT_TRUE(db::update_settings(**connection, interval_minutes, true));
      ASSERT_TRUE(speech::write_speech_options(**connection, {0, true}));
    }
    auto started = NotificationScheduler::start(app_, db_, minute, clock_, speaker_);
    ASSERT_TRUE(started) << started.error().message;
    scheduler_.emplace(std::move(*started));
  }

  void TearDown() override { scheduler_.reset(); }

  // The wall-clock readings at the first `count` notifications.
  std::vector<SystemClock::time_point> shown_at(std::size_t count) {
    app_->wait_for_notifications(count, patience);
    return app_->shown_at();
  }

  void sleep_until_wall(SystemClock::time_point reading) const {
    while (clock_->now() < reading) std::this_thread::sleep_for(5ms);
  }

  testing::LocalZone zone_{"UTC0"};
  testing::TestDatabase store_;
  std::shared_ptr<db::DbState> db_ = store_.start_shared();
  std::shared_ptr<FakeWallClock> clock_;
  std::shared_ptr<TimedAppHandle> app_;
  std::shared_ptr<TimedSpeaker> speaker_;
  std::optional<NotificationScheduler> scheduler_;
};

reminders::QuietHours window(int start_hour, int start_minute, int end_hour, int end_minute) {
  return {{start_hour, start_minute}, {end_hour, end_minute}};
}

// Due half a second before the window ends: held to the end, shown once there, and the next
// interval counted from that showing, not from when it fell due. The interval is long enough that
// a scheduler waiting a whole interval instead of for the end would be seen, even on a busy machine.
TEST_F(QuietHoursThread, AReminderDueInsideWaitsForTheEndAndComesOnce) {
  constexpr std::int64_t interval_minutes = 30;
  const auto end = local_time(2026, 6, 10, 23, 0);
  start(end - interval_minutes * minute - 500ms, window(22, 0, 23, 0), interval_minutes);

  const auto shown = shown_at(2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_GE(shown[0], end);
  EXPECT_LT(shown[0], end + at_once) << "not held to the window's end";
  EXPECT_GE(shown[1] - shown[0], interval_minutes * minute) << "a burst after the window";
  // Saying the word aloud waits with its reminder.
  const auto said = speaker_->said_at();
  ASSERT_GE(said.size(), 1u);
  EXPECT_GE(said[0], end);
}

// Windows that wrap midnight end on the right day: the same night, never a day later.
TEST_F(QuietHoursThread, AWindowAcrossMidnightEndsOnTheRightDay) {
  struct Case {
    const char* what;
    SystemClock::time_point start;
    reminders::QuietHours hours;
    SystemClock::time_point end;
  };
  const Case cases[] = {
      {"due before midnight", local_time(2026, 6, 10, 23, 59, 59), window(23, 0, 0, 0),
       local_time(2026, 6, 11, 0, 0)},
      {"due after midnight", local_time(2026, 6, 11, 0, 0, 59), window(23, 0, 0, 1),
       local_time(2026, 6, 11, 0, 1)},
  };
  for (const auto& [what, wall, hours, end] : cases) {
    start(wall, hours);
    const auto shown = shown_at(1);
    ASSERT_EQ(shown.size(), 1u) << what;
    EXPECT_GE(shown[0], end) << what;
    EXPECT_LT(shown[0], end + at_once) << what;
    scheduler_.reset();
    auto connection = db_->lock();
    testing::execute_sql(**connection, "DELETE FROM words; DELETE FROM topics");
  }
}

// The clock is set forward into the night before the reminder falls due (nothing comes), then
// past the window's end while the reminder is held (a suspend through the night looks the same):
// the reminder comes at once, and only one.
TEST_F(QuietHoursThread, ClockJumpsAreReadWhenTheSchedulerWakes) {
  start(local_time(2026, 6, 10, 12, 0), window(22, 0, 7, 30));
  clock_->set(local_time(2026, 6, 10, 23, 0));
  sleep_until_wall(local_time(2026, 6, 10, 23, 0, 2));  // four intervals
  EXPECT_TRUE(app_->notifications_so_far().empty());

  const auto morning = local_time(2026, 6, 11, 9, 0);
  clock_->set(morning);
  const auto shown = shown_at(1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_LT(shown[0], morning + at_once);
  sleep_until_wall(morning + 3 * minute);
  EXPECT_EQ(app_->notifications_so_far().size(), 1u) << "a burst after the jump";
}

// Held in the night, the clock is set back to the evening before the window: the reminder comes
// at once instead of at the window's end.
TEST_F(QuietHoursThread, AClockSetBackOutOfTheWindowEndsTheHold) {
  start(local_time(2026, 6, 10, 23, 0), window(22, 0, 7, 30), 1);
  sleep_until_wall(local_time(2026, 6, 10, 23, 0) + 3 * minute);
  EXPECT_TRUE(app_->notifications_so_far().empty());

  const auto evening = local_time(2026, 6, 10, 20, 0);
  clock_->set(evening);
  const auto shown = shown_at(1);
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown[0], evening + at_once);
}

// The options reach the scheduled reminder: recall mode asks first, balanced takes the word
// shown least.
TEST_F(QuietHoursThread, ScheduledRemindersFollowStyleAndPick) {
  start(local_time(2026, 6, 10, 12, 0), std::nullopt, 1);
  scheduler_.reset();
  {
    auto connection = db_->lock();
    ASSERT_TRUE(db::add_word(**connection, "gato", "cat", "animals"));
    testing::execute_sql(**connection, "UPDATE words SET times_shown = 7 WHERE word = 'perro'");
    ASSERT_TRUE(reminders::write_options(
        **connection,
        reminders::ReminderOptions{reminders::Mode::recall, reminders::Pick::balanced, {}}));
  }
  auto started = NotificationScheduler::start(app_, db_, minute, clock_);
  ASSERT_TRUE(started);
  scheduler_.emplace(std::move(*started));

  std::vector<ActionNotification> asked;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (asked.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
    asked = app_->action_notifications_so_far();
  }
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].title, "gato");
  EXPECT_EQ(asked[0].body, "[animals]");
  EXPECT_EQ(asked[0].follow_up_body, "cat\n[animals]");
}

}  // namespace
}  // namespace lumaquill::scheduler

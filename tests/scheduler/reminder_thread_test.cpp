#include <gtest/gtest.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "db/db_state.h"
#include "db/settings.h"
#include "db/words.h"
#include "fake_app_handle.h"
#include "scheduler/notification_scheduler.h"
#include "schema/schema.h"
#include "temp_dir.h"
#include "thread_activity.h"

namespace lumaquill::scheduler {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Notification = std::pair<std::string, std::string>;

// Generous: only a broken scheduler, never a slow machine, should run into it.
constexpr auto patience = 10s;

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

class ReminderThread : public ::testing::Test {
 protected:
  void SetUp() override {
    auto connection = db::open(directory_.path() / "lumaquill.db");
    ASSERT_TRUE(connection) << connection.error().message;
    ASSERT_TRUE(schema::init(*connection));
    db_ = std::make_shared<db::DbState>(std::move(*connection));
  }

  // Each test ends its thread, so none outlives its database or counts in the next test.
  void TearDown() override {
    scheduler_.reset();
    EXPECT_TRUE(thread_ended());
  }

  void start(std::chrono::milliseconds minute = 50ms) {
    minute_ = minute;
    auto started = NotificationScheduler::start(app_, db_, minute);
    ASSERT_TRUE(started) << started.error().message;
    scheduler_.emplace(std::move(*started));
  }

  // As the settings command does it: write, then wake while still holding the lock.
  void save_settings(std::int64_t interval_minutes, bool is_active) {
    auto connection = db_->lock();
    ASSERT_TRUE(connection);
    ASSERT_TRUE(db::update_settings(**connection, interval_minutes, is_active));
    scheduler_->wake();
  }

  void add_word(const std::string& word, const std::string& meaning, const std::string& topic,
                bool topic_on) {
    auto connection = db_->lock();
    ASSERT_TRUE(connection);
    ASSERT_TRUE(db::add_word(**connection, word, meaning, topic));
    if (topic_on) {
      ASSERT_TRUE(db::toggle_topic(**connection, topic));
    }
  }

  void toggle_topic(const std::string& topic) {
    auto connection = db_->lock();
    ASSERT_TRUE(connection);
    ASSERT_TRUE(db::toggle_topic(**connection, topic));
  }

  // For rows the commands never write.
  void execute(const std::string& sql) {
    auto connection = db_->lock();
    ASSERT_TRUE(connection);
    ASSERT_EQ(sqlite3_exec((**connection).get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sql;
  }

  struct Shown {
    std::int64_t times = 0;
    std::optional<std::string> last;
  };
  Shown shown(const std::string& word) {
    auto connection = db_->lock();
    EXPECT_TRUE(connection);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2((**connection).get(),
                       "SELECT times_shown, last_shown FROM words WHERE word = ?1", -1, &statement,
                       nullptr);
    sqlite3_bind_text(statement, 1, word.c_str(), -1, SQLITE_TRANSIENT);
    Shown result;
    if (sqlite3_step(statement) == SQLITE_ROW) {
      result.times = sqlite3_column_int64(statement, 0);
      if (const auto* text = sqlite3_column_text(statement, 1)) {
        result.last = reinterpret_cast<const char*>(text);
      }
    }
    sqlite3_finalize(statement);
    return result;
  }

  // Lets `minutes` interval minutes pass.
  void let_pass(int minutes) const { std::this_thread::sleep_for(minutes * minute_); }

  std::vector<Notification> wait_for_notifications(std::size_t count) {
    return app_->wait_for_notifications(count, patience);
  }

  // The thread holds the application handle for its whole life and drops it when it ends.
  bool thread_ended() const {
    const auto deadline = Clock::now() + patience;
    while (app_.use_count() > 1 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    return app_.use_count() == 1;
  }

  void poison_database_lock() {
    try {
      auto connection = db_->lock();
      throw std::runtime_error("a holder fails");
    } catch (const std::runtime_error&) {
    }
  }

  testing::TempDir directory_;
  std::shared_ptr<db::DbState> db_;
  std::shared_ptr<testing::FakeAppHandle> app_ = std::make_shared<testing::FakeAppHandle>();
  std::optional<NotificationScheduler> scheduler_;
  std::chrono::milliseconds minute_{50};
};

TEST_F(ReminderThread, StaysAsleepWhileOffAndWakesOnASave) {
  add_word("perro", "dog", "animals", true);
  // A first thread brings up any helper thread the runtime starts with it (ThreadSanitizer's own,
  // which wakes every 100 ms), so the only new thread below is the reminder thread.
  std::thread([] {}).join();
  const auto before = testing::thread_ids();
  start();
  const auto thread = testing::thread_started_since(before);
  ASSERT_FALSE(thread.empty());

  let_pass(2);
  const auto wakeups = testing::thread_wakeups(thread);
  let_pass(10);
  EXPECT_EQ(testing::thread_wakeups(thread), wakeups)
      << "the thread woke up while reminders were off";
  EXPECT_TRUE(app_->notifications_so_far().empty());

  save_settings(1, true);
  EXPECT_EQ(wait_for_notifications(1).size(), 1u);
}

TEST_F(ReminderThread, ShowsTheWordEveryIntervalAndCountsIt) {
  add_word("perro", "small dog\nfriendly", "animals", true);
  const auto before = utc_now();
  start();
  save_settings(1, true);

  const auto notifications = wait_for_notifications(2);
  ASSERT_GE(notifications.size(), 2u);
  const Notification expected{"perro", "small dog\nfriendly\n[animals]"};
  EXPECT_EQ(notifications[0], expected);
  EXPECT_EQ(notifications[1], expected);

  // Counted before it is shown, so the count is at least the notifications seen.
  const auto counted = shown("perro");
  EXPECT_GE(counted.times, 2);
  ASSERT_TRUE(counted.last.has_value());
  EXPECT_GE(*counted.last, before);
  EXPECT_LE(*counted.last, utc_now());
}

TEST_F(ReminderThread, EverySaveRestartsTheCountdown) {
  add_word("perro", "dog", "animals", true);
  start();
  // Saves at a third of the interval, for three intervals in all: no wait ever runs out.
  for (int save = 0; save < 10; ++save) {
    save_settings(10, true);
    let_pass(3);
  }
  EXPECT_TRUE(app_->notifications_so_far().empty());
  EXPECT_EQ(wait_for_notifications(1).size(), 1u);
}

TEST_F(ReminderThread, NoEligibleWordShowsAndCountsNothingUntilATopicIsSwitchedOn) {
  add_word("perro", "dog", "animals", false);
  start();
  save_settings(1, true);
  let_pass(5);
  EXPECT_TRUE(app_->notifications_so_far().empty());
  EXPECT_EQ(shown("perro").times, 0);

  toggle_topic("animals");  // no wake-up: the next pick sees it
  const auto notifications = wait_for_notifications(1);
  ASSERT_EQ(notifications.size(), 1u);
  EXPECT_EQ(notifications[0].first, "perro");
}

TEST_F(ReminderThread, AnUnreadableWordRowSkipsTheReminderAndTheLoopGoesOn) {
  add_word("perro", "dog", "animals", true);
  execute("UPDATE words SET times_shown = 'many'");
  start();
  save_settings(1, true);
  let_pass(5);
  EXPECT_TRUE(app_->notifications_so_far().empty());

  execute("UPDATE words SET times_shown = 0");
  EXPECT_EQ(wait_for_notifications(1).size(), 1u);
}

class UnreadableSettings : public ReminderThread,
                           public ::testing::WithParamInterface<const char*> {};

// Read as reminders on, hourly: nothing before half an hour, then a reminder.
TEST_P(UnreadableSettings, AreWaitedAsAnHourlyReminder) {
  add_word("perro", "dog", "animals", true);
  execute("UPDATE settings SET interval_minutes = 1, is_active = 1");
  execute(GetParam());
  start(20ms);
  let_pass(30);
  EXPECT_TRUE(app_->notifications_so_far().empty());
  EXPECT_EQ(wait_for_notifications(1).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnreadableSettings,
                         ::testing::Values("DELETE FROM settings",
                                           "UPDATE settings SET interval_minutes = 'often'"));

class IntervalBelowOneMinute : public ReminderThread,
                               public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(IntervalBelowOneMinute, IsWaitedAsOneMinuteNeverWithoutPause) {
  add_word("perro", "dog", "animals", true);
  start();
  save_settings(GetParam(), true);
  ASSERT_EQ(wait_for_notifications(1).size(), 1u);

  const auto from = Clock::now();
  const auto shown_before = app_->notifications_so_far().size();
  let_pass(10);
  const auto minutes_passed = (Clock::now() - from) / minute_;
  EXPECT_LE(app_->notifications_so_far().size() - shown_before,
            static_cast<std::size_t>(minutes_passed) + 1);
}

INSTANTIATE_TEST_SUITE_P(Intervals, IntervalBelowOneMinute,
                         ::testing::Values(0, -1, std::numeric_limits<std::int64_t>::min()));

class IntervalBeyondTheClock : public ReminderThread,
                               public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(IntervalBeyondTheClock, NeverComesButASaveStillWakesTheThread) {
  add_word("perro", "dog", "animals", true);
  start();
  save_settings(GetParam(), true);
  let_pass(10);
  EXPECT_TRUE(app_->notifications_so_far().empty());

  save_settings(1, true);
  EXPECT_EQ(wait_for_notifications(1).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Intervals, IntervalBeyondTheClock,
                         ::testing::Values(std::numeric_limits<std::int64_t>::max(),
                                           std::numeric_limits<std::int64_t>::max() / 60 + 1));

TEST_F(ReminderThread, EndsWhenTheLastHandleIsDropped) {
  start();
  scheduler_.reset();
  EXPECT_TRUE(thread_ended());
}

TEST_F(ReminderThread, EndsOnAPoisonedLockFoundAfterAWakeUp) {
  add_word("perro", "dog", "animals", true);
  start();
  poison_database_lock();
  scheduler_->wake();
  EXPECT_TRUE(thread_ended());
  scheduler_->wake();  // ignored once the thread is gone
  EXPECT_TRUE(app_->notifications_so_far().empty());
}

TEST_F(ReminderThread, EndsOnAPoisonedLockFoundWhenAnIntervalRunsOut) {
  add_word("perro", "dog", "animals", true);
  start();
  save_settings(1, true);
  poison_database_lock();
  EXPECT_TRUE(thread_ended());
  EXPECT_TRUE(app_->notifications_so_far().empty());
}

// With no room left for a thread's stack, start() reports the failure instead of throwing. In a
// child process: the limits would hurt every later test. The default stack is made larger than
// any stack that ended threads left in the C library's cache, so a fresh one must be mapped.
TEST_F(ReminderThread, ReportsAThreadThatCannotBeStarted) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::ifstream status("/proc/self/status");
    rlim_t used_kib = 0;
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmSize:", 0) == 0) used_kib = std::stoull(line.substr(7));
    }
    const rlimit limit{(used_kib + 64 * 1024) * 1024, RLIM_INFINITY};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, std::size_t{1} << 30);
    if (pthread_setattr_default_np(&attributes) != 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    const auto started = NotificationScheduler::start(app_, db_, 50ms);
    _exit(!started && started.error().message == "failed to spawn thread" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace lumaquill::scheduler

#include "scheduler/reminder_loop.h"

#include <string>
#include <utility>

#include "clock/clock.h"
#include "db/settings.h"
#include "reminders/next_word.h"
#include "reminders/options_store.h"
#include "reminders/quiet_hours.h"
#include "scheduler/reminder_deadline.h"

namespace lumaquill::scheduler {
namespace {

// Used when the settings cannot be read: behave as if reminders were on, hourly.
constexpr std::int64_t unreadable_settings_interval_minutes = 60;

// Closes the channel however the loop ends, so senders never queue for a receiver that is gone.
class ReceiverEnd {
 public:
  explicit ReceiverEnd(WakeChannel& channel) : channel_(channel) {}
  ReceiverEnd(const ReceiverEnd&) = delete;
  ReceiverEnd& operator=(const ReceiverEnd&) = delete;
  ~ReceiverEnd() { channel_.close(); }

 private:
  WakeChannel& channel_;
};

}  // namespace

ReminderLoop::ReminderLoop(std::shared_ptr<WakeChannel> channel, std::shared_ptr<AppHandle> app,
                           std::shared_ptr<db::DbState> db, std::chrono::milliseconds minute,
                           std::shared_ptr<const WallClock> wall_clock,
                           std::shared_ptr<speech::Speaker> speaker)
    : channel_(std::move(channel)),
      db_(std::move(db)),
      minute_(minute),
      wall_clock_(std::move(wall_clock)),
      display_(std::move(app), db_, wall_clock_, std::move(speaker)) {}

void ReminderLoop::run() noexcept {
  ReceiverEnd receiver(*channel_);
  try {
    while (cycle() == Step::go_on) {
    }
  } catch (...) {
    // Nothing may leave the thread; a failure that escaped a step ends the reminders for this run
    // (if the database lock was held, it is now poisoned for everyone, as intended).
  }
}

ReminderLoop::Step ReminderLoop::cycle() {
  auto interval = read_interval();
  if (!interval) return Step::end;

  const auto waited = interval->has_value()
                          ? channel_->wait_until(reminder_deadline(std::chrono::steady_clock::now(),
                                                                   **interval, minute_))
                          : channel_->wait();
  switch (waited) {
    case WakeChannel::WaitResult::closed:
      return Step::end;
    case WakeChannel::WaitResult::woken:
      return Step::go_on;
    case WakeChannel::WaitResult::timed_out:
      break;
  }
  return remind();
}

Result<std::optional<std::int64_t>> ReminderLoop::read_interval() {
  auto connection = db_->lock();
  if (!connection) return connection.error();
  const auto settings = db::get_settings(**connection);
  if (!settings) return std::optional<std::int64_t>(unreadable_settings_interval_minutes);
  if (!settings->is_active) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(settings->interval_minutes);
}

Result<reminders::ReminderOptions> ReminderLoop::read_options() {
  auto connection = db_->lock();
  if (!connection) return connection.error();
  auto options = reminders::read_options(**connection);
  return options ? *options : reminders::ReminderOptions{};
}

ReminderLoop::Held ReminderLoop::hold_through(const reminders::QuietHours& hours) {
  // The wall clock is read again after every wait: it may have been set, or the computer slept.
  while (const auto until = reminders::quiet_until(hours, wall_clock_->now())) {
    switch (wall_clock_->wait_until(*channel_, *until)) {
      case WakeChannel::WaitResult::closed:
        return Held::end;
      case WakeChannel::WaitResult::woken:
        return Held::restart;
      case WakeChannel::WaitResult::timed_out:
        break;
    }
  }
  return Held::show;
}

ReminderLoop::Step ReminderLoop::remind() {
  const auto options = read_options();
  if (!options) return Step::end;
  if (options->quiet_hours) {
    switch (hold_through(*options->quiet_hours)) {
      case Held::end:
        return Step::end;
      case Held::restart:
        return Step::go_on;
      case Held::show:
        break;
    }
  }
  models::Word word;
  {
    auto connection = db_->lock();
    if (!connection) return Step::end;
    auto picked =
        reminders::take_next_word(**connection, options->pick, clock::utc_seconds(*wall_clock_));
    // A failed query and an empty pick alike: nothing shown, nothing counted, try next time.
    if (!picked || !picked->has_value()) return Step::go_on;
    word = std::move(**picked);
  }
  display_.show(word, *options);
  return Step::go_on;
}

}  // namespace lumaquill::scheduler

#include "scheduler/reminder_loop.h"

#include <string>
#include <utility>

#include "db/settings.h"
#include "db/words.h"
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
                           std::shared_ptr<db::DbState> db, std::chrono::milliseconds minute)
    : channel_(std::move(channel)), app_(std::move(app)), db_(std::move(db)), minute_(minute) {}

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

ReminderLoop::Step ReminderLoop::remind() {
  models::Word word;
  {
    auto connection = db_->lock();
    if (!connection) return Step::end;
    auto picked = db::get_random_word(**connection);
    // A failed query and an empty pick alike: nothing shown, nothing counted, try next time.
    if (!picked || !picked->has_value()) return Step::go_on;
    word = std::move(**picked);
  }
  {
    auto connection = db_->lock();
    if (!connection) return Step::end;
    // A failed count must not cost the user the reminder.
    static_cast<void>(db::update_word_shown(**connection, word.id));
  }
  app_->show_notification(word.word, word.meaning + "\n[" + word.topic + "]");
  return Step::go_on;
}

}  // namespace lumaquill::scheduler

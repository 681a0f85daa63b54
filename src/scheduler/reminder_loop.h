#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "app_handle.h"
#include "db/db_state.h"
#include "reminders/reminder_display.h"
#include "reminders/reminder_options.h"
#include "result.h"
#include "scheduler/wake_channel.h"
#include "scheduler/wall_clock.h"
#include "speech/speaker.h"

namespace lumaquill::scheduler {

// The body of the reminder thread: read the settings, wait on the wake-up channel (without limit
// while reminders are off, one interval while they are on or unreadable), then read the reminder
// options, hold the reminder while the wall clock is inside quiet hours, pick a word of the
// switched-on topics by the options, count it and show it by the options. Each database step
// takes the lock for one operation; no lock is held across a wait.
//
// The deadline rule: a reminder falls due one interval after its cycle began, on the monotonic
// clock. When it falls due the wall clock is read; inside quiet hours the loop waits until the
// wall clock reads the window's end (an absolute wait, so a clock that is set or a suspend that
// passes the end ends it) and reads the wall clock again; outside, the reminder is shown once and
// the next cycle, with its full interval, starts. A wake-up message at any point starts a new
// cycle. Unreadable options count as the defaults (no quiet hours), which is the behaviour from
// before there were options.
class ReminderLoop {
 public:
  ReminderLoop(std::shared_ptr<WakeChannel> channel, std::shared_ptr<AppHandle> app,
               std::shared_ptr<db::DbState> db, std::chrono::milliseconds minute,
               std::shared_ptr<const WallClock> wall_clock,
               std::shared_ptr<speech::Speaker> speaker = {});

  // Runs until the channel is closed or the database lock is found poisoned, then closes the
  // channel so that later wake-ups are dropped. Never throws: a failure inside ends the loop.
  void run() noexcept;

 private:
  enum class Step { go_on, end };

  // One round of reading, waiting and possibly reminding.
  Step cycle();
  // The interval to wait in minutes, nullopt while reminders are off, 60 when the settings cannot
  // be read; an error only when the lock is poisoned.
  Result<std::optional<std::int64_t>> read_interval();
  Step remind();
  // The options for this reminder, the defaults when they cannot be read; an error only when the
  // lock is poisoned.
  Result<reminders::ReminderOptions> read_options();
  // What waiting out quiet hours came to: the reminder may be shown, a wake-up asks for a new
  // cycle, or the channel closed.
  enum class Held { show, restart, end };
  Held hold_through(const reminders::QuietHours& hours);

  std::shared_ptr<WakeChannel> channel_;
  std::shared_ptr<db::DbState> db_;
  std::chrono::milliseconds minute_;
  std::shared_ptr<const WallClock> wall_clock_;
  reminders::ReminderDisplay display_;
};

}  // namespace lumaquill::scheduler

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "app_handle.h"
#include "db/db_state.h"
#include "result.h"
#include "scheduler/wake_channel.h"

namespace lumaquill::scheduler {

// The body of the reminder thread: read the settings, wait on the wake-up channel (without limit
// while reminders are off, one interval while they are on or unreadable), then pick a random word
// of the switched-on topics, count it and show it. Each database step takes the lock for one
// statement; no lock is held across a wait.
class ReminderLoop {
 public:
  ReminderLoop(std::shared_ptr<WakeChannel> channel, std::shared_ptr<AppHandle> app,
               std::shared_ptr<db::DbState> db, std::chrono::milliseconds minute);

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

  std::shared_ptr<WakeChannel> channel_;
  std::shared_ptr<AppHandle> app_;
  std::shared_ptr<db::DbState> db_;
  std::chrono::milliseconds minute_;
};

}  // namespace lumaquill::scheduler

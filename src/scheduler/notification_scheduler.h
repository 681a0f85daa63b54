#pragma once

#include <chrono>
#include <memory>

#include "app_handle.h"
#include "db/db_state.h"
#include "result.h"
#include "scheduler/wake_channel.h"
#include "scheduler/wall_clock.h"
#include "speech/speaker.h"

namespace lumaquill::scheduler {

// The sending end of the reminder thread's wake-up channel. Copies share one sender; when the
// last copy is gone the channel closes and the thread ends. wake() never blocks. Any thread.
class NotificationScheduler {
 public:
  // Starts the reminder thread (detached) with the application handle, for notifications, and a
  // second holder of the database. `minute` (positive) is the length of one interval minute:
  // 60 s in the app, shorter in tests. Stored intervals below 1 minute or too long for the clock
  // follow the rule in scheduler/reminder_deadline.h. Quiet hours are read from `wall_clock`.
  // With a `speaker`, reminders offer to say their word (reminders/reminder_display.h).
  // Fails with "failed to spawn thread".
  static Result<NotificationScheduler> start(
      std::shared_ptr<AppHandle> app, std::shared_ptr<db::DbState> db,
      std::chrono::milliseconds minute = std::chrono::minutes(1),
      std::shared_ptr<const WallClock> wall_clock = system_wall_clock(),
      std::shared_ptr<speech::Speaker> speaker = {});

  // A sender on an existing channel; the channel closes when the last copy is dropped. Tests use
  // it to observe wake-ups without a thread.
  explicit NotificationScheduler(std::shared_ptr<WakeChannel> channel);

  // Tells the thread that the settings may have changed. A send to an ended thread is ignored.
  void wake() const;

 private:
  class Sender;
  std::shared_ptr<Sender> sender_;
};

}  // namespace lumaquill::scheduler

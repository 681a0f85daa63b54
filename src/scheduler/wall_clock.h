#pragma once

#include <chrono>
#include <memory>

#include "scheduler/wake_channel.h"

namespace lumaquill::scheduler {

// The wall clock that quiet hours are read from, injectable so that tests can set and jump it.
// Any thread.
class WallClock {
 public:
  virtual ~WallClock() = default;

  // The reading, in the local time zone as it is now (see system_wall_clock()).
  virtual std::chrono::system_clock::time_point now() const = 0;

  // Takes one message from `channel`, waiting at most until this clock reads `instant`, and ends
  // early with `timed_out` when the clock is set forward or back, so the caller reads it again.
  // Time spent suspended counts as the clock says.
  virtual WakeChannel::WaitResult wait_until(
      WakeChannel& channel, std::chrono::system_clock::time_point instant) const = 0;
};

// The system's real-time clock; its waits are absolute and end when the clock is set. The local
// time zone is looked up again at every reading: a change of /etc/localtime while running (the
// process's TZ stays as it is) is taken at the next wake. The kernel gives no notice of a zone
// change as it does of a clock change, and a watch on /etc for a rare event is not worth a thread:
// a reminder held in quiet hours then comes at the window's end as the old zone counted it, and
// every reading after that is in the new zone.
std::shared_ptr<const WallClock> system_wall_clock();

}  // namespace lumaquill::scheduler

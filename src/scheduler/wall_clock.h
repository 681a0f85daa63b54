#pragma once

#include <chrono>
#include <memory>

#include "clock/clock.h"
#include "scheduler/wake_channel.h"

namespace lumaquill::scheduler {

// The clock that quiet hours are read from, which the reminder thread can also sleep on; tests
// set and jump it. Any thread.
class WallClock : public clock::Clock {
 public:
  // Takes one message from `channel`, waiting at most until this clock reads `instant`, and ends
  // early with `timed_out` when the clock is set forward or back, so the caller reads it again.
  // Time spent suspended counts as the clock says.
  virtual WakeChannel::WaitResult wait_until(WakeChannel& channel,
                                             clock::TimePoint instant) const = 0;
};

// The system's real-time clock (see clock::system_clock()); its waits are absolute and end when
// the clock is set. A reminder held in quiet hours when the time zone changes comes at the
// window's end as the old zone counted it; every reading after that is in the new zone.
std::shared_ptr<const WallClock> system_wall_clock();

}  // namespace lumaquill::scheduler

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

  virtual std::chrono::system_clock::time_point now() const = 0;

  // Takes one message from `channel`, waiting at most until this clock reads `instant`. A clock
  // set forward or back while waiting, and time spent suspended, count as the clock says.
  virtual WakeChannel::WaitResult wait_until(
      WakeChannel& channel, std::chrono::system_clock::time_point instant) const = 0;
};

// The system's real-time clock; its waits are absolute, so the kernel follows clock changes.
std::shared_ptr<const WallClock> system_wall_clock();

}  // namespace lumaquill::scheduler

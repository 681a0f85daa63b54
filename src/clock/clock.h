#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace lumaquill::clock {

using TimePoint = std::chrono::system_clock::time_point;

// The wall clock that every reading of the date and time goes through, so that a test can hand
// in a clock it sets and moves. The commands read the one in the shared state. Any thread.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
};

// The system's real-time clock. The local time zone is looked up again at every reading: a change
// of /etc/localtime while running (the process's TZ stays as it is) is taken at the next reading.
// The kernel gives no notice of a zone change as it does of a clock change, and a watch on /etc
// for a rare event is not worth a thread.
std::shared_ptr<Clock> system_clock();

// The reading of `clock` in whole seconds since the epoch (UTC).
std::int64_t utc_seconds(const Clock& clock);

}  // namespace lumaquill::clock

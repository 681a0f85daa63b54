#pragma once

#include <chrono>
#include <memory>

namespace lumaquill::backup {

using TimePoint = std::chrono::system_clock::time_point;

// The wall clock that backup names and ages are read from; tests hand in a clock they move.
class Clock {
 public:
  virtual ~Clock() = default;
  // Any thread.
  virtual TimePoint now() const = 0;
};

// The system's wall clock.
std::shared_ptr<const Clock> system_clock();

}  // namespace lumaquill::backup

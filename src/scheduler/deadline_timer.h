#pragma once

#include <chrono>

namespace lumaquill::scheduler {

// A one-shot kernel timer (a timerfd) armed at an absolute instant, whose descriptor a poll can
// wait on beside others. On the real-time clock it also reports when the clock is set, in either
// direction, so that a sleeper can read the clock again. Owned by one thread at a time.
class DeadlineTimer {
 public:
  enum class Clock { monotonic, real_time };
  enum class State { pending, expired, clock_set };

  // Arms a timer at `deadline`, counted in nanoseconds since the clock's epoch (steady_clock and
  // system_clock use the same clocks as the kernel's CLOCK_MONOTONIC and CLOCK_REALTIME). When
  // the kernel refuses a timer, fd() is -1 and state() compares the clock's reading instead (it
  // cannot see the clock set then), so the owner must look at it now and then.
  DeadlineTimer(Clock clock, std::chrono::nanoseconds deadline);
  DeadlineTimer(const DeadlineTimer&) = delete;
  DeadlineTimer& operator=(const DeadlineTimer&) = delete;
  ~DeadlineTimer();

  int fd() const { return fd_; }
  // Whether the deadline has passed or the clock was set since the timer was armed; never blocks.
  State state() const;

 private:
  Clock clock_;
  std::chrono::nanoseconds deadline_;
  int fd_ = -1;
};

}  // namespace lumaquill::scheduler

/*
 * Wraps a Linux timerfd armed at an absolute instant on CLOCK_MONOTONIC or CLOCK_REALTIME. The
 * constructor creates and arms it, and state() reads it without blocking. If creation or arming
 * fails, fd_ stays -1 and state() falls back to comparing a clock_gettime reading with the stored
 * deadline.
 */
#include "scheduler/deadline_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace lumaquill::scheduler {
namespace {

timespec to_timespec(std::chrono::nanoseconds since_epoch) {
  // An instant at or before the epoch is already past; a zero value would disarm the timer.
  if (since_epoch.count() <= 0) return {0, 1};
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  // Splits the count into whole seconds and the remainder, e.g. 1500000000 ns becomes 1 s and
  // 500000000 ns.
  return {static_cast<std::time_t>(seconds.count()),
          static_cast<long>((since_epoch - seconds).count())};
}

clockid_t clock_id(DeadlineTimer::Clock clock) {
  return clock == DeadlineTimer::Clock::real_time ? CLOCK_REALTIME : CLOCK_MONOTONIC;
}

}  // namespace

DeadlineTimer::DeadlineTimer(Clock clock, std::chrono::nanoseconds deadline)
    : clock_(clock), deadline_(deadline) {
  const bool real_time = clock == Clock::real_time;
  fd_ = ::timerfd_create(clock_id(clock), TFD_CLOEXEC | TFD_NONBLOCK);
  if (fd_ < 0) return;
  itimerspec when{};
  when.it_value = to_timespec(deadline);
  // TFD_TIMER_CANCEL_ON_SET applies to an absolute real-time timer. It makes a later read fail
  // with ECANCELED once the clock is set.
  const int flags = TFD_TIMER_ABSTIME | (real_time ? TFD_TIMER_CANCEL_ON_SET : 0);
  if (::timerfd_settime(fd_, flags, &when, nullptr) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

DeadlineTimer::~DeadlineTimer() {
  if (fd_ >= 0) ::close(fd_);
}

DeadlineTimer::State DeadlineTimer::state() const {
  if (fd_ < 0) {
    timespec now{};
    ::clock_gettime(clock_id(clock_), &now);
    const auto reading = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    return reading >= deadline_ ? State::expired : State::pending;
  }
  std::uint64_t expirations = 0;
  // The descriptor is non-blocking, so with nothing to read the call fails with EAGAIN and the
  // timer counts as pending.
  if (::read(fd_, &expirations, sizeof expirations) == sizeof expirations) return State::expired;
  return errno == ECANCELED ? State::clock_set : State::pending;
}

}  // namespace lumaquill::scheduler

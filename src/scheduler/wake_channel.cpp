#include "scheduler/wake_channel.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "scheduler/deadline_timer.h"

namespace lumaquill::scheduler {
namespace {

// Without a doorbell or a timer descriptor (the kernel refused one), the receiver looks again
// this often instead of sleeping until it is rung.
constexpr int fallback_poll_ms = 50;

template <typename Clock>
std::chrono::nanoseconds since_epoch(std::chrono::time_point<Clock> instant) {
  // Saturates instead of overflowing for instants beyond the nanosecond range (time_point::max()).
  using Nanoseconds = std::chrono::nanoseconds;
  const auto limit = std::chrono::duration_cast<typename Clock::duration>(Nanoseconds::max());
  if (instant.time_since_epoch() >= limit) return Nanoseconds::max();
  return std::chrono::duration_cast<Nanoseconds>(instant.time_since_epoch());
}

}  // namespace

WakeChannel::WakeChannel() : doorbell_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeChannel::~WakeChannel() {
  if (doorbell_ >= 0) ::close(doorbell_);
}

void WakeChannel::send() {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    ++pending_;
  }
  ring();
}

void WakeChannel::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ring();
}

void WakeChannel::ring() const {
  const std::uint64_t one = 1;
  // Only a counter at its maximum refuses the write, and that doorbell is already rung.
  [[maybe_unused]] const auto written = ::write(doorbell_, &one, sizeof one);
}

WakeChannel::WaitResult WakeChannel::wait() { return wait_for(nullptr); }

WakeChannel::WaitResult WakeChannel::wait_until(std::chrono::steady_clock::time_point deadline) {
  if (deadline == std::chrono::steady_clock::time_point::max()) return wait_for(nullptr);
  const DeadlineTimer timer(DeadlineTimer::Clock::monotonic, since_epoch(deadline));
  return wait_for(&timer);
}

WakeChannel::WaitResult WakeChannel::wait_until(std::chrono::system_clock::time_point deadline) {
  const DeadlineTimer timer(DeadlineTimer::Clock::real_time, since_epoch(deadline));
  return wait_for(&timer);
}

WakeChannel::WaitResult WakeChannel::wait_for(const DeadlineTimer* timer) {
  pollfd watched[2] = {{doorbell_, POLLIN, 0}, {timer ? timer->fd() : -1, POLLIN, 0}};
  const bool complete = doorbell_ >= 0 && (!timer || timer->fd() >= 0);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (pending_ > 0 || closed_) return take_one();
    }
    if (timer && timer->state() != DeadlineTimer::State::pending) return WaitResult::timed_out;
    // A send after the look above leaves the doorbell readable, so this poll cannot miss it.
    ::poll(watched, 2, complete ? -1 : fallback_poll_ms);
    std::uint64_t rings = 0;
    [[maybe_unused]] const auto drained = ::read(doorbell_, &rings, sizeof rings);
  }
}

WakeChannel::WaitResult WakeChannel::take_one() {
  // Messages sent before the close are still delivered, in line with the channel's contract.
  if (pending_ == 0) return WaitResult::closed;
  --pending_;
  return WaitResult::woken;
}

std::size_t WakeChannel::pending() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

}  // namespace lumaquill::scheduler

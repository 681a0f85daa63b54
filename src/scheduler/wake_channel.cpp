#include "scheduler/wake_channel.h"

namespace lumaquill::scheduler {

void WakeChannel::send() {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    ++pending_;
  }
  changed_.notify_one();
}

void WakeChannel::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

WakeChannel::WaitResult WakeChannel::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return pending_ > 0 || closed_; });
  return take_one();
}

WakeChannel::WaitResult WakeChannel::wait_until(std::chrono::steady_clock::time_point deadline) {
  return wait_until_time(deadline);
}

WakeChannel::WaitResult WakeChannel::wait_until(std::chrono::system_clock::time_point deadline) {
  return wait_until_time(deadline);
}

template <typename TimePoint>
WakeChannel::WaitResult WakeChannel::wait_until_time(TimePoint deadline) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_until(lock, deadline, [this] { return pending_ > 0 || closed_; })) {
    return WaitResult::timed_out;
  }
  return take_one();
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

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace lumaquill::scheduler {

// An unbounded channel of content-free wake-up messages with one receiver (the reminder thread).
// Thread-safe. send() never blocks.
class WakeChannel {
 public:
  enum class WaitResult { woken, timed_out, closed };

  // Queues one message; ignored once the channel is closed.
  void send();
  // Closes the channel: the receiver's waits return `closed` once the queue is drained.
  void close();

  // Takes one message, waiting without limit.
  WaitResult wait();
  // Takes one message, waiting at most until `deadline` on the monotonic clock.
  WaitResult wait_until(std::chrono::steady_clock::time_point deadline);
  // The same until `deadline` on the real-time clock: an absolute wait that follows clock changes.
  WaitResult wait_until(std::chrono::system_clock::time_point deadline);

  // Messages sent and not yet taken (for tests).
  std::size_t pending() const;

 private:
  // Takes one queued message, or reports the close; mutex_ held.
  WaitResult take_one();
  template <typename TimePoint>
  WaitResult wait_until_time(TimePoint deadline);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t pending_ = 0;
  bool closed_ = false;
};

}  // namespace lumaquill::scheduler

#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>

namespace lumaquill::scheduler {

class DeadlineTimer;

// An unbounded channel of content-free wake-up messages with one receiver (the reminder thread).
// Thread-safe. send() never blocks.
class WakeChannel {
 public:
  enum class WaitResult { woken, timed_out, closed };

  WakeChannel();
  WakeChannel(const WakeChannel&) = delete;
  WakeChannel& operator=(const WakeChannel&) = delete;
  ~WakeChannel();

  // Queues one message; ignored once the channel is closed.
  void send();
  // Closes the channel: the receiver's waits return `closed` once the queue is drained.
  void close();

  // Takes one message, waiting without limit.
  WaitResult wait();
  // Takes one message, waiting at most until `deadline` on the monotonic clock.
  WaitResult wait_until(std::chrono::steady_clock::time_point deadline);
  // The same until `deadline` on the real-time clock: an absolute wait that follows clock changes.
  // It also ends, with `timed_out`, as soon as the real-time clock is set in either direction
  // (by hand, by time synchronisation, or on resume from suspend): the caller reads the clock
  // again and decides whether its deadline has come.
  WaitResult wait_until(std::chrono::system_clock::time_point deadline);

  // Messages sent and not yet taken (for tests).
  std::size_t pending() const;

 private:
  // Takes a message or reports the close when either is there; otherwise waits on the doorbell
  // and `timer` (none: without limit) and reports `timed_out` when the timer fires or sees the
  // clock set.
  WaitResult wait_for(const DeadlineTimer* timer);
  // Takes one queued message, or reports the close; mutex_ held.
  WaitResult take_one();
  // Wakes the receiver's poll: an eventfd that stays readable until the receiver drains it.
  void ring() const;

  mutable std::mutex mutex_;
  std::size_t pending_ = 0;
  bool closed_ = false;
  int doorbell_ = -1;
};

}  // namespace lumaquill::scheduler

#pragma once

#include <chrono>
#include <exception>
#include <mutex>
#include <utility>

#include "result.h"

namespace lumaquill {

inline constexpr const char* poisoned_lock_message = "poisoned lock: another task failed inside";

// A value behind a mutex that becomes unusable for good once a holder fails while holding it
// (an exception leaves the guarded scope). Every later lock() then reports poisoned_lock_message,
// so no one works on a value that a failed holder may have left half-changed.
template <typename T>
class PoisonableMutex {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)),
          lock_(std::move(other.lock_)),
          exceptions_at_entry_(other.exceptions_at_entry_) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (owner_ != nullptr && std::uncaught_exceptions() > exceptions_at_entry_) {
        owner_->poisoned_ = true;
      }
    }

    T& operator*() { return owner_->value_; }
    T* operator->() { return &owner_->value_; }

   private:
    friend class PoisonableMutex;
    Guard(PoisonableMutex* owner, std::unique_lock<std::timed_mutex> lock)
        : owner_(owner), lock_(std::move(lock)), exceptions_at_entry_(std::uncaught_exceptions()) {}

    PoisonableMutex* owner_;
    std::unique_lock<std::timed_mutex> lock_;
    int exceptions_at_entry_;
  };

  template <typename... Args>
  explicit PoisonableMutex(Args&&... args) : value_(std::forward<Args>(args)...) {}

  // Blocks until the lock is free. Any thread.
  Result<Guard> lock() {
    std::unique_lock<std::timed_mutex> held(mutex_);
    return guard_over(std::move(held));
  }

  // Waits for the lock at most until `deadline` (a deadline already past still takes a free
  // lock); fails with `timed_out` when it passes first. Any thread.
  template <typename Clock, typename Duration>
  Result<Guard> lock_until(std::chrono::time_point<Clock, Duration> deadline, Error timed_out) {
    std::unique_lock<std::timed_mutex> held(mutex_, deadline);
    if (!held.owns_lock()) return timed_out;
    return guard_over(std::move(held));
  }

 private:
  Result<Guard> guard_over(std::unique_lock<std::timed_mutex> held) {
    if (poisoned_) return Error{poisoned_lock_message};
    return Guard(this, std::move(held));
  }

  std::timed_mutex mutex_;
  bool poisoned_ = false;  // guarded by mutex_
  T value_;
};

}  // namespace lumaquill

#pragma once

#include <chrono>
#include <utility>

namespace lumaquill::dictionary {

using Clock = std::chrono::steady_clock;

// A socket descriptor that closes itself.
class Socket {
 public:
  explicit Socket(int descriptor) : descriptor_(descriptor) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket(Socket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  Socket& operator=(Socket&& other) noexcept;
  ~Socket();

  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// The time left until `deadline` as poll() takes it: never negative.
int milliseconds_until(Clock::time_point deadline);

// Waits until `events` (poll's) happen on the socket (true) or the deadline passes (false).
bool wait_for(const Socket& socket, short events, Clock::time_point deadline);

}  // namespace lumaquill::dictionary

/*
 * A move-only owner of a socket descriptor that closes it on destruction, plus a poll wait bounded
 * by a steady-clock deadline.
 */
#include "dictionary/socket.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lumaquill::dictionary {

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    // The other object is left at -1, so its destructor closes nothing.
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

Socket::~Socket() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

int milliseconds_until(Clock::time_point deadline) {
  // Rounded up, so a deadline 0.3 ms away waits 1 ms instead of polling once with 0. A passed
  // deadline gives 0.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool wait_for(const Socket& socket, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd polled{socket.get(), events, 0};
    const int ready = ::poll(&polled, 1, milliseconds_until(deadline));
    if (ready > 0) return true;
    // After EINTR the loop polls again, with the time recomputed from the deadline; a timeout or
    // any other error gives false.
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace lumaquill::dictionary

#pragma once

#include <chrono>
#include <vector>

#include "dictionary/host_addresses.h"
#include "dictionary/socket.h"
#include "result.h"

namespace lumaquill::dictionary {

enum class NoConnection {
  refused,    // every address refused or could not be reached
  timed_out,  // some address neither accepted nor refused before the deadline
};

// The longest an address is waited for before the next one is tried too (RFC 8305's
// "Connection Attempt Delay").
inline constexpr std::chrono::milliseconds attempt_delay{250};

// A connected socket to the first of `endpoints` that accepts before `deadline`. The attempts
// race as RFC 8305 ("Happy Eyeballs") has them: the address families take turns, and the next
// address is tried as soon as the one before fails or after `attempt_delay` (shorter when there
// are many addresses, so that each one starts early enough to have its share of the time) while
// the earlier attempts go on. So an address that silently drops the connection costs the others
// a short delay, not the whole limit. Blocks the calling thread until the deadline at most.
Result<Socket, NoConnection> connect_first(const std::vector<Endpoint>& endpoints,
                                           Clock::time_point deadline);

}  // namespace lumaquill::dictionary

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumaquill::sync {

// A hybrid logical clock stamp: physical milliseconds, a counter for stamps within one
// millisecond, and the device id that breaks every remaining tie. Its text form
// ("<13-digit ms><6-digit counter><device id>") sorts as the stamps do, so SQL compares clocks
// as text.
struct Stamp {
  std::int64_t ms = 0;
  std::int64_t counter = 0;
  std::string device;

  std::string text() const;
};

// The stamp in `text`, or nullopt when it is not one (device ids are 32 lower-case hex digits).
std::optional<Stamp> parse_stamp(std::string_view text);

// How far ahead of this computer's wall time a received stamp may pull its clock: a computer
// whose clock is a year ahead then cannot drag every other computer's stamps along with it.
inline constexpr std::int64_t max_pull_ms = 24LL * 60 * 60 * 1000;

// The clock's state (ms, counter) as kept in sync_state; pure functions, any thread.
struct ClockState {
  std::int64_t ms = 0;
  std::int64_t counter = 0;
};

// The stamp for a local event at wall time `wall_ms`, later than every stamp issued or received.
ClockState tick(const ClockState& clock, std::int64_t wall_ms);

// The clock after receiving `received` at wall time `now_ms`, pulled at most max_pull_ms ahead of
// `now_ms`.
ClockState receive(const ClockState& clock, const ClockState& received, std::int64_t now_ms);

}  // namespace lumaquill::sync

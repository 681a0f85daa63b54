/*
 * Converts hybrid logical clock stamps to and from their fixed-width text and moves the clock
 * state forward. tick gives each local event a state later than all earlier ones, and receive
 * folds in the latest stamp seen from another computer. text and parse_stamp keep a form whose
 * string order matches stamp order, so stamps can be compared as plain strings.
 */
#include "sync/hlc.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace lumaquill::sync {
namespace {

constexpr std::size_t ms_digits = 13;
constexpr std::size_t counter_digits = 6;
constexpr std::size_t device_digits = 32;
constexpr std::int64_t max_counter = 999'999;

// Gives the value of a run of ASCII digits, or nullopt when the run is empty or holds any other
// character. The callers' runs of 13 and 6 digits always fit in int64.
std::optional<std::int64_t> decimal(std::string_view digits) {
  std::int64_t value = 0;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                     [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

}  // namespace

std::string Stamp::text() const {
  // Example: ms 5 and counter 7 give "0000000000005000007", and the device id is then appended.
  char prefix[ms_digits + counter_digits + 1];
  std::snprintf(prefix, sizeof prefix, "%013lld%06lld", static_cast<long long>(ms),
                static_cast<long long>(counter));
  return prefix + device;
}

std::optional<Stamp> parse_stamp(std::string_view text) {
  if (text.size() != ms_digits + counter_digits + device_digits) return std::nullopt;
  const auto ms = decimal(text.substr(0, ms_digits));
  const auto counter = decimal(text.substr(ms_digits, counter_digits));
  const auto device = text.substr(ms_digits + counter_digits);
  const bool hex = std::all_of(device.begin(), device.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
  if (!ms || !counter || !hex) return std::nullopt;
  return Stamp{*ms, *counter, std::string(device)};
}

// Example: clock {100, 4} at wall 90 gives {100, 5}. Clock {100, 999999} at wall 90 gives {101,
// 0}.
ClockState tick(const ClockState& clock, std::int64_t wall_ms) {
  if (wall_ms > clock.ms) return {wall_ms, 0};
  // The counter has six digits in the text form; past them the next millisecond begins.
  if (clock.counter >= max_counter) return {clock.ms + 1, 0};
  return {clock.ms, clock.counter + 1};
}

ClockState receive(const ClockState& clock, const ClockState& received, std::int64_t now_ms) {
  ClockState bounded = received;
  // Example: a received stamp more than max_pull_ms past now_ms is cut to {now_ms + max_pull_ms,
  // 0}. A later stamp that is adopted keeps its counter, and the next tick moves past it.
  if (bounded.ms > now_ms + max_pull_ms) bounded = {now_ms + max_pull_ms, 0};
  if (bounded.ms > clock.ms) return bounded;
  if (bounded.ms == clock.ms) return {clock.ms, std::max(clock.counter, bounded.counter)};
  return clock;
}

}  // namespace lumaquill::sync

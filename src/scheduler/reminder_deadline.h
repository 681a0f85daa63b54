#pragma once

#include <chrono>
#include <cstdint>

namespace lumaquill::scheduler {

// When a reminder wait that starts at `now` runs out: `interval_minutes` minutes of length
// `minute` (positive) later.
//
// Stored intervals outside what the Settings page offers follow one rule, so that no value can
// make reminders come without pause:
// - below 1 (zero or negative): waited as 1 minute;
// - too long for the clock (anything that would pass the monotonic clock's last representable
//   instant, about 292 years after boot, which covers every interval whose seconds overflow a
//   64-bit count): the deadline saturates at that last instant instead of wrapping into the past,
//   so such a reminder never comes while a wake-up still re-reads the settings at once.
// Every other interval, including those above 1440 minutes, is waited in full.
std::chrono::steady_clock::time_point reminder_deadline(std::chrono::steady_clock::time_point now,
                                                        std::int64_t interval_minutes,
                                                        std::chrono::milliseconds minute);

}  // namespace lumaquill::scheduler

/*
 * Computes the steady-clock instant one reminder interval ahead, saturating at the clock's maximum
 * instead of overflowing.
 */
#include "scheduler/reminder_deadline.h"

#include <algorithm>

namespace lumaquill::scheduler {

std::chrono::steady_clock::time_point reminder_deadline(std::chrono::steady_clock::time_point now,
                                                        std::int64_t interval_minutes,
                                                        std::chrono::milliseconds minute) {
  using Clock = std::chrono::steady_clock;
  const std::int64_t minutes = std::max<std::int64_t>(interval_minutes, 1);
  const auto minute_ticks = std::chrono::duration_cast<Clock::duration>(minute).count();
  // For example, with nanosecond ticks a 60 s minute is 60000000000 ticks, and minutes is compared
  // with ticks_left divided by that. The product is formed only when it lands at or before max().
  const auto ticks_left = (Clock::time_point::max() - now).count();
  // Division first: the product could overflow long before the clock does.
  if (minutes > ticks_left / minute_ticks) return Clock::time_point::max();
  return now + Clock::duration(minutes * minute_ticks);
}

}  // namespace lumaquill::scheduler

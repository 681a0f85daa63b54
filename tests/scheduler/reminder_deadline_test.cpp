/*
 * Checks that reminder_deadline adds an interval, counted in the given minute length, to a
 * steady-clock instant. Intervals below one count as one, and a sum past the clock's range gives
 * its last instant instead of wrapping. One parameterized test covers the intervals; one covers
 * instants near the end.
 */
#include "scheduler/reminder_deadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <ostream>

namespace lumaquill::scheduler {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct DeadlineCase {
  std::int64_t interval_minutes;
  // Zero can serve as the saturation marker because a real result is never below one minute.
  std::int64_t expected_minutes;  // 0: saturated at the clock's last instant
};

void PrintTo(const DeadlineCase& c, std::ostream* out) { *out << c.interval_minutes << " min"; }

class ReminderDeadline : public ::testing::TestWithParam<DeadlineCase> {};

TEST_P(ReminderDeadline, FollowsTheOutOfRangeRule) {
  const auto now = Clock::now();
  // With a minute length of one real minute, expected_minutes compares directly as
  // std::chrono::minutes.
  const auto deadline = reminder_deadline(now, GetParam().interval_minutes, 1min);
  if (GetParam().expected_minutes == 0) {
    EXPECT_EQ(deadline, Clock::time_point::max());
  } else {
    EXPECT_EQ(deadline - now, std::chrono::minutes(GetParam().expected_minutes));
  }
}

constexpr auto int64_max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64_min = std::numeric_limits<std::int64_t>::min();

// 200'000'000 minutes is 1.2e10 seconds, which fits 64 bits, but 1.2e19 nanoseconds exceeds the
// int64 limit of about 9.2e18.
INSTANTIATE_TEST_SUITE_P(
    Intervals, ReminderDeadline,
    ::testing::Values(DeadlineCase{1, 1}, DeadlineCase{1440, 1440},
                      DeadlineCase{100'000, 100'000},  // above the offered range, still waited
                      DeadlineCase{0, 1}, DeadlineCase{-5, 1}, DeadlineCase{int64_min, 1},
                      // seconds no longer fit 64 bits
                      DeadlineCase{int64_max / 60 + 1, 0}, DeadlineCase{int64_max, 0},
                      // fits 64-bit seconds but not the nanosecond clock (~380 years)
                      DeadlineCase{200'000'000, 0}));

TEST(ReminderDeadlineNearTheEnd, SaturatesInsteadOfWrappingIntoThePast) {
  const auto late = Clock::time_point::max() - 30s;
  // late + 1min would pass max() and wrap, so the result saturates; 10s still fits and adds
  // exactly.
  EXPECT_EQ(reminder_deadline(late, 1, 1min), Clock::time_point::max());
  EXPECT_EQ(reminder_deadline(late, 1, 10s), late + 10s);
}

}  // namespace
}  // namespace lumaquill::scheduler

#include "reminders/quiet_hours.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "local_time.h"

namespace lumaquill::reminders {
namespace {

using namespace std::chrono_literals;
using SystemClock = std::chrono::system_clock;
using testing::local_time;

// Central European time with its daylight-saving rule, written out so no time zone database is
// needed: summer time from the last Sunday of March 02:00 to the last Sunday of October 03:00.
class QuietUntil : public ::testing::Test {
 private:
  testing::LocalZone zone_{"CET-1CEST,M3.5.0,M10.5.0/3"};
};

QuietHours window(int start_hour, int start_minute, int end_hour, int end_minute) {
  return {{start_hour, start_minute}, {end_hour, end_minute}};
}

struct Case {
  const char* what;
  QuietHours hours;
  SystemClock::time_point now;
  std::optional<SystemClock::duration> left;  // nullopt: outside the window
};

TEST_F(QuietUntil, EndsAtTheWindowsEndInRealTime) {
  const auto night = window(22, 0, 7, 30);
  const auto noon = window(12, 0, 13, 0);
  const Case cases[] = {
      {"before a window that wraps midnight", night, local_time(2026, 6, 10, 21, 59, 59),
       std::nullopt},
      {"at its start", night, local_time(2026, 6, 10, 22, 0), 570min},
      {"before midnight", night, local_time(2026, 6, 10, 23, 0), 510min},
      {"at midnight", night, local_time(2026, 6, 11, 0, 0), 450min},
      {"one second before its end", night, local_time(2026, 6, 11, 7, 29, 59), 1s},
      {"at its end", night, local_time(2026, 6, 11, 7, 30), std::nullopt},
      {"inside a window within one day", noon, local_time(2026, 6, 10, 12, 30), 30min},
      {"at that window's end", noon, local_time(2026, 6, 10, 13, 0), std::nullopt},
      {"after it", noon, local_time(2026, 6, 10, 23, 0), std::nullopt},
      {"the night the clocks go forward", window(1, 0, 4, 0), local_time(2026, 3, 29, 1, 30),
       90min},
      {"the night they go back", window(1, 0, 4, 0), local_time(2026, 10, 25, 1, 30), 210min},
      {"in the hour that comes twice, second time", window(1, 0, 2, 30),
       local_time(2026, 10, 25, 2, 10, 0, 0), 20min},
      {"with an end in the hour that is skipped", window(1, 0, 2, 30),
       local_time(2026, 3, 29, 1, 45), 45min},
  };
  for (const auto& [what, hours, now, left] : cases) {
    const auto until = quiet_until(hours, now);
    if (!left) {
      EXPECT_EQ(until, std::nullopt) << what;
      continue;
    }
    ASSERT_TRUE(until.has_value()) << what;
    EXPECT_EQ(*until - now, *left) << what;
  }
}

// A wait for the end must never spin: whatever the local time zone does, the end is later than now.
TEST_F(QuietUntil, IsAlwaysLaterThanNow) {
  const auto hours = window(0, 0, 23, 59);
  for (auto now = local_time(2026, 10, 24, 20, 0); now < local_time(2026, 10, 26, 4, 0);
       now += 7min) {
    const auto until = quiet_until(hours, now);
    if (until) {
      EXPECT_GT(*until, now);
    }
  }
}

}  // namespace
}  // namespace lumaquill::reminders

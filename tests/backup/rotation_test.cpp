#include <gtest/gtest.h>

#include <algorithm>

#include "backup/rotation.h"
#include "backup_fixture.h"

namespace lumaquill::backup {
namespace {

using namespace std::chrono;
using testing::some_morning;

std::vector<clock::TimePoint> sorted(std::vector<clock::TimePoint> times) {
  std::sort(times.begin(), times.end());
  return times;
}

TEST(Rotation, KeepsEverythingWhileThereAreFewCopies) {
  const std::vector<clock::TimePoint> taken = {some_morning - days(1), some_morning - days(3),
                                               some_morning - hours(1)};
  EXPECT_TRUE(backups_to_delete(taken, some_morning).empty());
}

TEST(Rotation, KeepsEveryCopyOfTheLastDayAndOnlyTheNewestOfAnOlderDay) {
  const clock::TimePoint day_before = some_morning - days(1);
  const std::vector<clock::TimePoint> taken = {some_morning - hours(5), some_morning - hours(1),
                                               day_before - hours(5), day_before - hours(1)};
  EXPECT_EQ(backups_to_delete(taken, some_morning),
            std::vector<clock::TimePoint>{day_before - hours(5)});
}

TEST(Rotation, KeepsSevenDailyCopiesAndTheNewestOfEachOfFourWeeks) {
  // One copy a day for 60 days.
  std::vector<clock::TimePoint> taken;
  for (int day = 0; day < 60; ++day) taken.push_back(some_morning - days(day));
  const auto doomed = backups_to_delete(taken, some_morning);

  std::vector<clock::TimePoint> kept;
  for (const clock::TimePoint time : taken) {
    if (std::find(doomed.begin(), doomed.end(), time) == doomed.end()) kept.push_back(time);
  }
  // Today is Sunday 2026-12-13. Days 0..6 are the dailies (and the newest of this calendar
  // week); the three weeks before keep their Sundays, days 7, 14 and 21.
  EXPECT_EQ(
      sorted(kept),
      sorted({some_morning, some_morning - days(1), some_morning - days(2), some_morning - days(3),
              some_morning - days(4), some_morning - days(5), some_morning - days(6),
              some_morning - days(7), some_morning - days(14), some_morning - days(21)}));
}

TEST(Rotation, KeepsTheNewestSevenDaysEvenWhenTheyAreOld) {
  // A machine that was off for two months still keeps its last seven daily copies.
  std::vector<clock::TimePoint> taken;
  for (int day = 60; day < 70; ++day) taken.push_back(some_morning - days(day));
  EXPECT_EQ(sorted(backups_to_delete(taken, some_morning)),
            sorted({some_morning - days(67), some_morning - days(68), some_morning - days(69)}));
}

}  // namespace
}  // namespace lumaquill::backup

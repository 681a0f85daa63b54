#include "backup/rotation.h"

#include <algorithm>
#include <functional>
#include <set>

namespace lumaquill::backup {

namespace {

using namespace std::chrono;

constexpr int daily_copies = 7;
constexpr int weekly_copies = 4;

}  // namespace

std::vector<TimePoint> backups_to_delete(std::vector<TimePoint> taken, TimePoint now) {
  std::sort(taken.begin(), taken.end(), std::greater<>());
  std::set<TimePoint> kept;

  // Newest first, so the first copy seen of a day or a week is its newest.
  std::set<sys_days> days_kept;
  std::set<long> weeks_kept;
  for (const TimePoint time : taken) {
    const sys_days day = floor<days>(time);
    if (!days_kept.contains(day) && int(days_kept.size()) < daily_copies) {
      days_kept.insert(day);
      kept.insert(time);
    }
    if (time <= now) {
      const long week = long(floor<weeks>(now - time).count());
      if (week < weekly_copies && weeks_kept.insert(week).second) kept.insert(time);
    }
  }

  std::vector<TimePoint> doomed;
  for (const TimePoint time : taken) {
    if (!kept.contains(time)) doomed.push_back(time);
  }
  return doomed;
}

}  // namespace lumaquill::backup

#include "backup/rotation.h"

#include <algorithm>
#include <functional>
#include <set>

namespace lumaquill::backup {

namespace {

using namespace std::chrono;

constexpr int daily_copies = 7;
constexpr int weekly_copies = 4;
constexpr hours keep_all_within{24};

// Calendar weeks, Monday to Sunday, numbered from the one holding 1970-01-01 (a Thursday). Fixed
// weeks, not spans counted back from now: the newest copy of a week that is over stays the
// newest, so it survives every later rotation.
long calendar_week(clock::TimePoint time) {
  return long(floor<weeks>(floor<days>(time) - sys_days(1969y / December / 29)).count());
}

}  // namespace

std::vector<clock::TimePoint> backups_to_delete(std::vector<clock::TimePoint> taken,
                                                clock::TimePoint now) {
  std::sort(taken.begin(), taken.end(), std::greater<>());
  std::set<clock::TimePoint> kept;

  // Newest first, so the first copy seen of a day or a week is its newest.
  std::set<sys_days> days_kept;
  std::set<long> weeks_kept;
  for (const clock::TimePoint time : taken) {
    // A copy the user just made (or the one taken before a restore) never vanishes behind a
    // newer one of the same day before it is a day old.
    if (now - time < keep_all_within) kept.insert(time);
    const sys_days day = floor<days>(time);
    if (!days_kept.contains(day) && int(days_kept.size()) < daily_copies) {
      days_kept.insert(day);
      kept.insert(time);
    }
    const long weeks_ago = calendar_week(now) - calendar_week(time);
    if (weeks_ago >= 0 && weeks_ago < weekly_copies && weeks_kept.insert(weeks_ago).second) {
      kept.insert(time);
    }
  }

  std::vector<clock::TimePoint> doomed;
  for (const clock::TimePoint time : taken) {
    if (!kept.contains(time)) doomed.push_back(time);
  }
  return doomed;
}

}  // namespace lumaquill::backup

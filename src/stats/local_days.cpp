#include "stats/local_days.h"

#include <ctime>

namespace lumaquill::stats {
namespace {

// The first second of the day `offset` days away from `today`; mktime settles the calendar
// arithmetic and whether summer time applies.
std::int64_t day_start(const std::tm& today, int offset, std::tm& day) {
  day = std::tm{};
  day.tm_year = today.tm_year;
  day.tm_mon = today.tm_mon;
  day.tm_mday = today.tm_mday + offset;
  day.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&day));
}

}  // namespace

std::vector<LocalDay> local_days(std::int64_t now, int first, int count) {
  ::tzset();
  const auto now_time = static_cast<std::time_t>(now);
  std::tm today{};
  ::localtime_r(&now_time, &today);

  std::vector<LocalDay> days;
  days.reserve(static_cast<std::size_t>(count));
  std::tm day{};
  std::int64_t start = day_start(today, first, day);
  for (int offset = first; offset < first + count; ++offset) {
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &day);
    const std::int64_t end = day_start(today, offset + 1, day);
    days.push_back(LocalDay{date, start, end});
    start = end;
  }
  return days;
}

}  // namespace lumaquill::stats

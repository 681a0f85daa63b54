#include "reminders/quiet_hours.h"

#include <ctime>

namespace lumaquill::reminders {
namespace {

using SystemClock = std::chrono::system_clock;

std::tm local_time(SystemClock::time_point now) {
  const std::time_t seconds = SystemClock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

bool contains(const QuietHours& hours, int minute_of_day) {
  const int start = hours.start.minute_of_day();
  const int end = hours.end.minute_of_day();
  if (start < end) return minute_of_day >= start && minute_of_day < end;
  return minute_of_day >= start || minute_of_day < end;
}

// `day` (a local date) at `time`, with the daylight-saving flag given or left to the library (-1).
std::time_t at(std::tm day, ClockTime time, int is_dst) {
  day.tm_hour = time.hour;
  day.tm_min = time.minute;
  day.tm_sec = 0;
  day.tm_isdst = is_dst;
  return std::mktime(&day);
}

}  // namespace

std::optional<SystemClock::time_point> quiet_until(const QuietHours& hours,
                                                   SystemClock::time_point now) {
  std::tm day = local_time(now);
  const int minute_of_day = day.tm_hour * 60 + day.tm_min;
  if (!contains(hours, minute_of_day)) return std::nullopt;
  // Inside a window that wraps midnight and before midnight: it ends tomorrow.
  if (minute_of_day >= hours.end.minute_of_day()) day.tm_mday += 1;

  const std::time_t now_seconds = SystemClock::to_time_t(now);
  std::time_t end = at(day, hours.end, -1);
  // On the night the clocks go back the end time may come twice; the library may pick the first
  // one, already past. Standard time is the second.
  if (end <= now_seconds) end = at(day, hours.end, 0);
  if (end <= now_seconds) end = now_seconds - day.tm_sec + 60;
  return SystemClock::from_time_t(end);
}

}  // namespace lumaquill::reminders

/*
 * Converts whole seconds since the Unix epoch to UTC text and back, in two layouts that share one
 * formatter and one parser: an extended form with '-' and ':' separators and a compact form
 * without them. A Form holds the printf pattern, whether separators are expected, and the lowest
 * year the parser accepts, and the four public functions only choose which Form to pass.
 * Formatting goes through std::chrono calendar types. Parsing checks the layout, then digits and
 * ranges, then whether the date exists, and only then rebuilds the seconds.
 */
#include "clock/utc_time.h"

#include <chrono>
#include <cstdio>

namespace lumaquill::clock {
namespace {

// A way to write a UTC time: extended, with separators, or compact, without them.
struct Form {
  const char* pattern;
  bool separated;
  // Lowest year that parsing accepts; formatting ignores it.
  int first_year;
};

constexpr Form extended{"%04d-%02u-%02uT%02d:%02d:%02dZ", true, 1};
// Backup file names were read back from year 0000 on.
constexpr Form compact{"%04d%02u%02uT%02d%02d%02dZ", false, 0};

std::string formatted(std::int64_t epoch_seconds, const Form& form) {
  using namespace std::chrono;
  const sys_seconds time{seconds(epoch_seconds)};
  // floor rather than truncation, so a negative time falls on the day before: -1 gives 1969-12-31
  // with a time of day of 23:59:59.
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss time_of_day{time - day};
  // Room for the 20 characters of the extended form plus the terminator.
  char text[32];
  std::snprintf(text, sizeof text, form.pattern, static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time_of_day.hours().count()),
                static_cast<int>(time_of_day.minutes().count()),
                static_cast<int>(time_of_day.seconds().count()));
  return text;
}

// The value of `count` ASCII digits, or -1.
int digits(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  // parsed checks the text length first, so every index read here is inside the text.
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<std::int64_t> parsed(std::string_view text, const Form& form) {
  using namespace std::chrono;
  // Where each field starts: the separated form has a '-' before the month and the day and a ':'
  // before the minute and the second.
  const std::size_t gap = form.separated ? 1 : 0;
  // Extended: month at 5, day 8, T 10, hour 11, minute 14, second 17, Z 19, so the length is 20.
  // Compact: month 4, day 6, T 8, hour 9, minute 11, second 13, Z 15, so the length is 16.
  const std::size_t month_at = 4 + gap, day_at = 6 + 2 * gap, t_at = 8 + 2 * gap;
  const std::size_t hour_at = t_at + 1, minute_at = hour_at + 2 + gap,
                    second_at = minute_at + 2 + gap, z_at = second_at + 2;
  if (text.size() != z_at + 1 || text[t_at] != 'T' || text[z_at] != 'Z') return std::nullopt;
  if (form.separated && (text[month_at - 1] != '-' || text[day_at - 1] != '-' ||
                         text[minute_at - 1] != ':' || text[second_at - 1] != ':')) {
    return std::nullopt;
  }
  // A sign, space or letter makes digits return -1, which the range checks below reject.
  const int y = digits(text, 0, 4);
  const int mo = digits(text, month_at, 2);
  const int d = digits(text, day_at, 2);
  const int h = digits(text, hour_at, 2);
  const int mi = digits(text, minute_at, 2);
  const int s = digits(text, second_at, 2);
  // Months and days are checked by date.ok() below; here only the clock fields are bounded, so a
  // second of 60 is rejected.
  if (y < form.first_year || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
      s > 59) {
    return std::nullopt;
  }
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                            day{static_cast<unsigned>(d)}};
  // Rejects month 13, day 00, or February 29 in a year that is not a leap year.
  if (!date.ok()) return std::nullopt;
  // sys_days counts days from the epoch, so 1970-01-02T00:00:01Z gives 86400 + 1 = 86401.
  const auto time = sys_days{date} + hours{h} + minutes{mi} + seconds{s};
  return time.time_since_epoch().count();
}

}  // namespace

std::string format_utc_time(std::int64_t epoch_seconds) {
  return formatted(epoch_seconds, extended);
}

std::optional<std::int64_t> parse_utc_time(std::string_view text) { return parsed(text, extended); }

std::string format_utc_stamp(std::int64_t epoch_seconds) {
  return formatted(epoch_seconds, compact);
}

std::optional<std::int64_t> parse_utc_stamp(std::string_view text) { return parsed(text, compact); }

}  // namespace lumaquill::clock

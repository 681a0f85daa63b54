#include "backup/backup_name.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <system_error>

namespace lumaquill::backup {

namespace {

using namespace std::chrono;

constexpr std::string_view name_prefix = "lumaquill-";
constexpr std::string_view name_suffix = ".db";
constexpr std::size_t stamp_length = 16;  // 20261213T060434Z

struct UtcFields {
  int year;
  unsigned month, day;
  long hours, minutes, seconds;
};

UtcFields fields_of(clock::TimePoint time) {
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{floor<seconds>(time - day)};
  return {int(date.year()),
          unsigned(date.month()),
          unsigned(date.day()),
          long(clock.hours().count()),
          long(clock.minutes().count()),
          long(clock.seconds().count())};
}

std::string formatted(clock::TimePoint time, const char* pattern) {
  const UtcFields f = fields_of(time);
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), pattern, f.year, f.month, f.day, f.hours, f.minutes,
                f.seconds);
  return text.data();
}

// The number written in `digits`, all of which must be decimal digits.
std::optional<int> number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<clock::TimePoint> parse_stamp(std::string_view stamp) {
  if (stamp.size() != stamp_length || stamp[8] != 'T' || stamp[15] != 'Z') return std::nullopt;
  const auto y = number(stamp.substr(0, 4)), mo = number(stamp.substr(4, 2)),
             d = number(stamp.substr(6, 2)), h = number(stamp.substr(9, 2)),
             mi = number(stamp.substr(11, 2)), s = number(stamp.substr(13, 2));
  if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
  const year_month_day date{year(*y), month(unsigned(*mo)), day(unsigned(*d))};
  if (!date.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  return sys_days(date) + hours(*h) + minutes(*mi) + seconds(*s);
}

}  // namespace

std::string file_stamp(clock::TimePoint time) {
  return formatted(time, "%04d%02u%02uT%02ld%02ld%02ldZ");
}

std::string iso_utc(clock::TimePoint time) {
  return formatted(time, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ");
}

std::string backup_file_name(clock::TimePoint taken) {
  return std::string(name_prefix) + file_stamp(taken) + std::string(name_suffix);
}

std::optional<clock::TimePoint> parse_backup_file_name(std::string_view name) {
  if (name.size() != name_prefix.size() + stamp_length + name_suffix.size() ||
      !name.starts_with(name_prefix) || !name.ends_with(name_suffix)) {
    return std::nullopt;
  }
  return parse_stamp(name.substr(name_prefix.size(), stamp_length));
}

}  // namespace lumaquill::backup

namespace lumaquill::backup {

std::vector<FoundBackup> backups_in(const std::filesystem::path& folder) {
  std::vector<FoundBackup> backups;
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    const auto taken = parse_backup_file_name(item.path().filename().string());
    if (taken && item.is_regular_file(error)) backups.push_back({*taken, item.path()});
  }
  std::sort(backups.begin(), backups.end(),
            [](const FoundBackup& a, const FoundBackup& b) { return a.taken > b.taken; });
  return backups;
}

}  // namespace lumaquill::backup

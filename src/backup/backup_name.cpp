/*
 * Builds backup file names from whole UTC seconds, reads them back, and lists the backups in a
 * folder. parse_backup_file_name reverses backup_file_name, and backups_in runs each directory
 * entry's file name through it, keeping regular files newest first.
 */
#include "backup/backup_name.h"

#include <algorithm>
#include <system_error>

#include "clock/utc_time.h"

namespace lumaquill::backup {

namespace {

using namespace std::chrono;

constexpr std::string_view name_prefix = "lumaquill-";
constexpr std::string_view name_suffix = ".db";
constexpr std::size_t stamp_length = 16;  // 20261213T060434Z

// floor rounds a time before the epoch down to the earlier second, so it matches the second its
// stamp names.
std::int64_t seconds_of(clock::TimePoint time) {
  return floor<seconds>(time).time_since_epoch().count();
}

}  // namespace

std::string file_stamp(clock::TimePoint time) { return clock::format_utc_stamp(seconds_of(time)); }

std::string iso_utc(clock::TimePoint time) { return clock::format_utc_time(seconds_of(time)); }

std::string backup_file_name(clock::TimePoint taken) {
  return std::string(name_prefix) + file_stamp(taken) + std::string(name_suffix);
}

std::optional<clock::TimePoint> parse_backup_file_name(std::string_view name) {
  // The exact length check alone rejects longer names such as paths, so only the middle stamp
  // characters reach the stamp parser.
  if (name.size() != name_prefix.size() + stamp_length + name_suffix.size() ||
      !name.starts_with(name_prefix) || !name.ends_with(name_suffix)) {
    return std::nullopt;
  }
  const auto taken = clock::parse_utc_stamp(name.substr(name_prefix.size(), stamp_length));
  if (!taken) return std::nullopt;
  return clock::TimePoint(seconds(*taken));
}

}  // namespace lumaquill::backup

namespace lumaquill::backup {

std::vector<FoundBackup> backups_in(const std::filesystem::path& folder) {
  std::vector<FoundBackup> backups;
  std::error_code error;
  // With the error_code form, a missing folder gives no entries instead of throwing, so the list
  // is empty.
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    const auto taken = parse_backup_file_name(item.path().filename().string());
    if (taken && item.is_regular_file(error)) backups.push_back({*taken, item.path()});
  }
  std::sort(backups.begin(), backups.end(),
            [](const FoundBackup& a, const FoundBackup& b) { return a.taken > b.taken; });
  return backups;
}

}  // namespace lumaquill::backup

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock/clock.h"

namespace lumaquill::backup {

// Backup copies are named "lumaquill-20261213T060434Z.db" after the UTC second they were taken;
// names sort in time order. Times are whole seconds.
std::string backup_file_name(clock::TimePoint taken);

// The time in a backup's file name; nullopt for any other name (paths, "..", other files).
std::optional<clock::TimePoint> parse_backup_file_name(std::string_view name);

// The compact UTC stamp used in file names: "20261213T060434Z".
std::string file_stamp(clock::TimePoint time);

// ISO 8601 UTC for the UI: "2026-12-13T06:04:34Z".
std::string iso_utc(clock::TimePoint time);

struct FoundBackup {
  clock::TimePoint taken;
  std::filesystem::path file;
};

// Every regular file in `folder` with a backup's name, newest first; none for a missing folder.
std::vector<FoundBackup> backups_in(const std::filesystem::path& folder);

}  // namespace lumaquill::backup

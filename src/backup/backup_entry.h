#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace lumaquill::backup {

// One backup copy as the UI lists it.
struct BackupEntry {
  std::string file;        // bare file name in the backups folder
  std::string created_at;  // ISO 8601 UTC, from the file name
  std::int64_t words = 0;

  bool operator==(const BackupEntry&) const = default;
};

// {"file","created_at","words"} in this order.
nlohmann::ordered_json to_json(const BackupEntry& entry);

// What start-up did with a damaged database, told to the user once.
struct RecoveryNotice {
  BackupEntry restored;      // the backup the app now runs on
  std::string damaged_file;  // full path of the damaged file, moved aside
};

// {"file","created_at","words","damaged_file"} in this order.
nlohmann::ordered_json to_json(const RecoveryNotice& notice);

}  // namespace lumaquill::backup

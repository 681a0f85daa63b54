#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::sync {

// Where this computer syncs: a folder (an absolute path) or a WebDAV collection (URL and user;
// the password is in the credential store).
struct TargetOptions {
  enum class Kind { folder, webdav };
  Kind kind = Kind::folder;
  std::string location;  // the folder's path or the collection's URL
  std::string user;      // WebDAV only
  bool operator==(const TargetOptions&) const = default;
};

struct SyncOptions {
  std::optional<TargetOptions> target;
  std::string device_name;
  std::int64_t interval_minutes = 5;
  bool encrypted = false;
};

inline constexpr std::int64_t min_interval_minutes = 1;
inline constexpr std::int64_t max_interval_minutes = 1440;

// The saved options (options store, module "sync"); `host_name` is the name a computer has
// until the user names it. The caller holds the DbState lock; errors are SQLite's messages.
Result<SyncOptions> read_sync_options(db::Connection& connection, const std::string& host_name);
// Saves them in one transaction.
Result<void> write_sync_options(db::Connection& connection, const SyncOptions& options);

// The record of get_sync_options.
nlohmann::ordered_json to_json(const SyncOptions& options, const std::string& device_id);

// The credential store's names for the secrets of sync: never in the database.
inline constexpr const char* password_account = "sync webdav password";
inline constexpr const char* passphrase_account = "sync passphrase";

}  // namespace lumaquill::sync

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumaquill::sync {

enum class SyncState { off, idle, syncing, error };

struct DeviceSeen {
  std::string id;
  std::string name;
  std::optional<std::int64_t> last_change_ms;
};

// The record of get_sync_status and of the event `sync-status-changed`.
struct SyncStatus {
  SyncState state = SyncState::off;
  std::optional<std::int64_t> last_sync_at;  // UTC seconds
  std::optional<std::string> last_error;
  std::int64_t pending = 0;
  std::vector<DeviceSeen> devices;
};

// {"state", "lastSyncAt", "lastError", "pending", "devices": [{"id", "name", "lastChangeAt"}]},
// times as "YYYY-MM-DDTHH:MM:SSZ".
nlohmann::ordered_json to_json(const SyncStatus& status);

}  // namespace lumaquill::sync

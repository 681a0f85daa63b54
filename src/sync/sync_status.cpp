/*
 * Turns a SyncStatus into the ordered JSON record sent to the windows. It names the state and
 * writes each time as UTC text, or null when absent, so every key is always present.
 */
#include "sync/sync_status.h"

#include "clock/utc_time.h"

namespace lumaquill::sync {
namespace {

const char* state_name(SyncState state) {
  switch (state) {
    case SyncState::idle:
      return "idle";
    case SyncState::syncing:
      return "syncing";
    case SyncState::error:
      return "error";
    // off breaks out to the return below, so an enum value matching no case also reads "off".
    case SyncState::off:
      break;
  }
  return "off";
}

}  // namespace

nlohmann::ordered_json to_json(const SyncStatus& status) {
  nlohmann::ordered_json devices = nlohmann::ordered_json::array();
  for (const auto& device : status.devices) {
    // Device times are in milliseconds but format_utc_time is given seconds: 90500 ms becomes
    // second 90, and the fraction is dropped.
    devices.push_back(
        {{"id", device.id},
         {"name", device.name},
         {"lastChangeAt", device.last_change_ms
                              ? nlohmann::ordered_json(clock::format_utc_time(*device.last_change_ms / 1000))
                              : nlohmann::ordered_json(nullptr)}});
  }
  // lastSyncAt is already in seconds, so it is formatted without dividing.
  return {{"state", state_name(status.state)},
          {"lastSyncAt", status.last_sync_at
                             ? nlohmann::ordered_json(clock::format_utc_time(*status.last_sync_at))
                             : nlohmann::ordered_json(nullptr)},
          {"lastError", status.last_error ? nlohmann::ordered_json(*status.last_error)
                                          : nlohmann::ordered_json(nullptr)},
          {"pending", status.pending},
          {"devices", devices}};
}

}  // namespace lumaquill::sync

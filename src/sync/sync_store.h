#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "db/statement.h"
#include "result.h"
#include "sync/hlc.h"

namespace lumaquill::sync {

// This computer's row of sync_state (sync/sync_schema.h). The caller holds the DbState lock;
// errors are SQLite's messages.
struct DeviceState {
  std::string device_id;
  std::int64_t next_number = 1;
  ClockState clock;
  bool recording = false;
};
Result<DeviceState> read_device_state(db::Connection& connection);
Result<void> write_clock(db::Connection& connection, const ClockState& clock);

// Marks the enclosing transaction as applying remote changes: the recording triggers stay quiet
// until it is cleared (before the commit, so no other connection ever sees it set).
Result<void> set_applying(db::Connection& connection, bool applying);

// Another computer as read so far.
struct Peer {
  std::string device_id;
  std::string name;
  std::int64_t next_number = 1;
  std::optional<std::int64_t> last_change_ms;
};
Result<std::vector<Peer>> read_peers(db::Connection& connection);

// Local changes not yet in a change file.
Result<std::int64_t> pending_changes(db::Connection& connection);

// The sizes of the files this computer wrote, by number.
Result<std::vector<std::pair<std::int64_t, std::int64_t>>> written_files(
    db::Connection& connection);

// The change file a push is writing (sync_pushing), recorded before the write so that a push
// stopped before recording the file as written can be finished at the next cycle.
struct PushIntent {
  std::string device_id;
  std::int64_t number = 0;
  std::int64_t size = 0;
  std::int64_t fingerprint = 0;  // of the file's bytes (sync/crypto.h)
  std::int64_t last_seq = 0;     // the last outbox row in the file
};
Result<std::optional<PushIntent>> read_push_intent(db::Connection& connection);
// Replaces any earlier intent.
Result<void> write_push_intent(db::Connection& connection, const PushIntent& intent);
Result<void> clear_push_intent(db::Connection& connection);

}  // namespace lumaquill::sync

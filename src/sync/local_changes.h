#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "result.h"
#include "sync/change_file.h"

namespace lumaquill::sync {

// The local side of sync, on the shared connection in chunks (each transaction holds the
// DbState lock at most about chunk_budget). Any thread but the UI's. Errors are SQLite's messages.

// Switches recording on and puts into the outbox what the database holds that the sync state
// does not yet know: words without an identity (with all their fields), fields changed while
// recording was off, words deleted meanwhile, reviews not yet recorded, switched-on topics.
// Idempotent: run when sync is set up and at each start of a cycle.
Result<void> start_recording(db::DbState& db, std::int64_t now_ms);

// Stops recording (sync switched off): the outbox is emptied; the next start_recording finds
// what changed meanwhile.
Result<void> stop_recording(db::DbState& db);

// Puts the whole known state (every field, deletion, topic switch and review with the clock it
// has) into the outbox again: after taking a new device id, so that nothing the copy wrote under
// the old id is lost.
Result<void> republish_everything(db::DbState& db);

// Gives every outbox row without a clock its stamp (and records it as the field's latest value),
// then reads up to `max_changes` of the stamped rows in order: the next change file's content.
// `last_seq` is what to pass to forget_pushed once the file is safely written.
struct Packed {
  std::vector<Change> changes;
  std::int64_t last_seq = 0;
};
Result<Packed> pack_outbox(db::DbState& db, std::size_t max_changes);

// After the file `number` of `size` bytes was written: the outbox rows up to `last_seq` go, and
// the next file number follows it.
Result<void> forget_pushed(db::DbState& db, std::int64_t last_seq, std::int64_t number,
                           std::int64_t size);

}  // namespace lumaquill::sync

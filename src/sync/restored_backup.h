#pragma once

#include <cstdint>

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::sync {

// A backup restored while sync is on becomes this computer's change at the moment of the restore.
// Both steps run under the restore's one hold of the DbState lock, around the replacement of the
// content, so that a cycle running across the restore goes on with the same device id, file
// numbers, clock and outbox. The caller holds the lock; errors are SQLite's messages.

// Before the content is replaced: keeps this computer's sync records (sync_state, the merged
// state, the outbox, how far each other computer's files were read, the files it wrote, its sync
// options) and its topics in temporary tables of the connection, which the replacement leaves
// alone. Keeps nothing while sync is off: the backup's own records then come back with it.
// Drops what an earlier restore that failed half-way kept.
Result<void> keep_sync_records(db::Connection& connection);

// After the replacement and the schema step, in one transaction: puts the kept records back in
// place of the backup's, and records the difference as local changes made at `now_ms`:
// - known words the backup does not hold are deleted everywhere;
// - every word it holds keeps its identity unless that was deleted meanwhile (or it never had
//   one): then it comes back as a new identity; every field of every word it holds is sent, so
//   that its values win over edits made elsewhere before the restore, arrived or not;
// - its topic switches are sent likewise; topics it lacks stay as they were (nothing deletes a
//   topic);
// - its words keep exactly the reviews it holds: reviews of those words made since are undone,
//   and reviews it holds that were undone meanwhile (or never recorded) come back as new review
//   identities. Undoing and adding reviews travel like any other change, so every computer
//   replays the same union and the memories still converge; its words with reviews are replayed
//   here from that union.
// The kept tables are dropped whatever happens. Does nothing when keep_sync_records kept nothing.
Result<void> adopt_restored_content(db::Connection& connection, std::int64_t now_ms);

}  // namespace lumaquill::sync

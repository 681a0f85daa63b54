#pragma once

#include <cstdint>

#include "db/db_state.h"
#include "result.h"
#include "sync/change_file.h"

namespace lumaquill::sync {

// Applies another computer's change file (already read whole and checked) in chunks, each one
// transaction holding the DbState lock about chunk_budget at most, with the recording triggers
// quiet. Per field and topic switch the later clock wins, unless a local change waits unstamped
// in the outbox (it will get a later stamp); a deleted word stays deleted; reviews join the union
// and their words' memories are replayed. The last chunk records that the file was read (the
// device's next number, name and time) and pulls the local clock towards the file's latest stamp,
// bounded by max_pull_ms ahead of `now_ms`. A file applied twice changes nothing the second time,
// so a crash between chunks is mended by reading the file again. Any thread but the UI's.
Result<void> apply_change_file(db::DbState& db, const ChangeFile& file, std::int64_t now_ms);

}  // namespace lumaquill::sync

#pragma once

#include <string>

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::sync {

// Rebuilds one word's memory from the union of its reviews in sync_reviews (every computer's,
// minus undone ones), in order of `at` then review identity: its word_reviews rows are written
// again in that order (each with the memory before it, so an undo takes back the last review of
// the merged order) and its word_memory row holds the memory after the last. A review the model
// refuses (outside its domain) is left out. A word that is deleted or not here yet is left alone.
// Inside the caller's transaction, with the applying flag set (sync_store.h); the caller holds
// the DbState lock. Errors are SQLite's messages.
Result<void> replay_word(db::Connection& connection, const std::string& word_uid);

}  // namespace lumaquill::sync

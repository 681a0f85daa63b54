#pragma once

#include <functional>

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::search {

// Brings the search index up to date (see search_index.h) in turns of fold_some, each under a
// hold of the DbState lock of its own, and calls `between_turns` with the lock released after
// every turn that leaves words waiting, then leaves the lock free for a millisecond: after an import of 100,000 words, a reminder or another
// command gets the database between turns instead of waiting for the whole backlog. Any thread.
// Fails with the lock's or SQLite's message; the turns done before stay done.
Result<void> catch_up_in_turns(db::DbState& db, const std::function<void()>& between_turns);

}  // namespace lumaquill::search

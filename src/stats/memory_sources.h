#pragma once

#include <string_view>

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::stats {

// A WITH clause that names the memory `memory` (word_id, state, stability, due) and the review
// log `reviews` (reviewed_at, grade, state_before), to begin a query that reads them. Until the
// first grade creates the memory tables the names stand for empty tables, so the same query
// answers "nothing graded yet". Fails with SQLite's message. The caller holds the DbState lock.
Result<std::string_view> memory_sources(db::Connection& connection);

}  // namespace lumaquill::stats

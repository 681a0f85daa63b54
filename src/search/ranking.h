#pragma once

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::search {

// Registers on the connection, once, the FTS5 auxiliary function
//   lumaquill_bm25(word_search, sizes, weight of word, weight of meaning)
// that gives for each row exactly the number SQLite's bm25(word_search, weights...) gives, where
// `sizes` is the row's `sz` in `word_search_docsize` (joined by the caller). bm25 reads that size
// with a statement of its own for every row it scores, which was most of the cost of a query that
// matches many words; a join reads it for a fraction of that. The caller holds the DbState lock.
// Fails with SQLite's message.
Result<void> register_ranking(db::Connection& connection);

}  // namespace lumaquill::search

#pragma once

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::search {

// Registers on the connection, once, the FTS5 auxiliary function
//   lumaquill_bm25(word_search, weight of word, weight of meaning)
// that gives for each row exactly the number SQLite's bm25(word_search, weights...) gives. bm25
// reads each row's size with a statement of its own for every row it scores, which was most of
// the cost of a query that matches many words; this one reads the sizes of all rows once per
// connection and again only after the file changed (see row_sizes.h). The caller holds the
// DbState lock. Fails with SQLite's message.
Result<void> register_ranking(db::Connection& connection);

}  // namespace lumaquill::search

#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "db/db_state.h"
#include "models/word.h"
#include "result.h"

namespace lumaquill::search {

// The words of every topic whose word or meaning holds every word of `query` (in any order, the
// last one as the start of a word; compared folded, see text/folding.h), at most `limit` of them,
// best first: a word equal to the query, then words whose `word` holds the whole query, then the
// rest; within each, by relevance (SQLite's bm25, the word weighing more than the meaning), then
// by id. A query without any word gives no words. Brings the index up to date first, so the
// caller holds the DbState lock. Fails with SQLite's message.
Result<std::vector<models::Word>> search_words(db::Connection& connection, std::string_view query,
                                               std::int64_t limit);

}  // namespace lumaquill::search

#pragma once

#include <cstdint>

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::search {

// The full-text index of the words, kept in the same file as them:
// - `word_search`, an FTS5 table whose rowid is the word's id and whose columns hold the word
//   and its meaning as folded tokens (see text/folding.h);
// - `word_search_pending`, the ids of words added, changed or deleted since the index last
//   caught up, written by three triggers on `words`;
// - `word_search_folding`, one row: the folding_version() that built the index.
// The triggers use plain SQL only, so any program that writes the file keeps the list right; the
// folding, which needs Unicode tables, happens here, when the index is next read.
//
// The index is made by the first search, not by the schema step at open (schema/schema.h): it
// must rebuild itself at use anyway whenever a part is missing (an older file, a restored backup),
// filling it folds every word, which a user who never searches should not wait for at start, and
// one place that creates it cannot disagree with another.

// Makes the index answer for the words as they are now: builds it (again) when any of its parts
// is missing or it was built by another folding (an upgrade of ICU or Qt, a file from another
// computer), else folds the words waiting in `word_search_pending`. Both in one transaction, so
// a failure leaves the file as it was. The caller holds the DbState lock. Fails with SQLite's
// message.
Result<void> bring_index_up_to_date(db::Connection& connection);

// How many waiting words one turn of fold_some folds: about 5 ms of work on a quiet machine, so
// that a turn, its commit included, holds the lock under 50 ms even on a busy one.
inline constexpr std::int64_t words_per_turn = 500;

// One turn of the same work, for a large backlog (an import of many words, a first search of a
// large older file): builds the parts again when bring_index_up_to_date would (all words then
// waiting) and folds the first `most_words` waiting words (1 or more), in one transaction.
// Answers whether words still wait, so the caller can release the lock and take another turn.
// The caller holds the DbState lock. Fails with SQLite's message, leaving the file as it was.
Result<bool> fold_some(db::Connection& connection, std::int64_t most_words = words_per_turn);

}  // namespace lumaquill::search

#pragma once

#include "db/schema_step.h"

namespace lumaquill::sync {

// The sync tables and the triggers that record every local change in the same transaction as
// the change itself, whoever writes the tables (commands, imports, other programs):
// - `sync_state`: one row: this computer's device id, the number of its next change file, its
//   hybrid logical clock, and two switches the triggers read: `recording` (sync is set up) and
//   `applying` (set only inside the transaction that applies remote changes, so they are not
//   echoed back).
// - `sync_words`: a word's sync identity (128-bit hex) beside `words.id`; `deleted` holds the
//   clock of its deletion (empty while the deletion waits to be packed): a deleted identity
//   stays deleted.
// - `sync_fields`, `sync_topics`: the value and clock of each synced field (word, meaning,
//   topic) and topic switch, for last-writer-wins.
// - `sync_reviews`: the union of every computer's reviews, by review identity; `review_id` is
//   the local `word_reviews` row holding it.
// - `sync_outbox`: what changed locally and when (wall time), in order; the clock is given when
//   the outbox is packed into a change file, and the rows leave once the file is written.
// - `sync_peers`, `sync_written`: how far each other computer's files were read, and the size of
//   each file this computer wrote (a copied data folder finds files it never wrote).
// - `sync_pushing`: at most one row: the change file being written (its path, size, a
//   fingerprint of its bytes and the last outbox row in it), committed before the write and
//   removed once the file is recorded in `sync_written`, so a push stopped in between is finished
//   at the next cycle instead of taking its own file for a copy's.
db::SchemaPart sync_schema();

}  // namespace lumaquill::sync

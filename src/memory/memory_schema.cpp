/*
 * Lists the SQL that creates the memory tables, their indexes and the trigger on word deletion,
 * handed out as one schema part. IF NOT EXISTS on every statement lets the list run again on a
 * database that already has them.
 */
#include "memory/memory_schema.h"

#include <array>
#include <string_view>

namespace lumaquill::memory {
namespace {

// word_id is the primary key of word_memory, so the store's INSERT OR REPLACE keeps one row per
// word. The prior_* columns of word_reviews may be NULL, and the store leaves them NULL when the
// grade was of a new word. The AUTOINCREMENT id gives the order in which undo finds the latest
// grade, and the (word_id, id) index serves that lookup. The trigger needs a `words` table with an
// `id` column.
constexpr std::array<std::string_view, 6> statements = {
    "CREATE TABLE IF NOT EXISTS word_memory (\n"
    "    word_id INTEGER PRIMARY KEY,\n"
    "    state TEXT NOT NULL,\n"
    "    stability REAL NOT NULL,\n"
    "    difficulty REAL NOT NULL,\n"
    "    due INTEGER NOT NULL,\n"
    "    last_review INTEGER NOT NULL,\n"
    "    reps INTEGER NOT NULL,\n"
    "    lapses INTEGER NOT NULL,\n"
    "    learning_step INTEGER NOT NULL\n"
    ")",
    "CREATE INDEX IF NOT EXISTS word_memory_due ON word_memory(due)",
    "CREATE TABLE IF NOT EXISTS word_reviews (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    word_id INTEGER NOT NULL,\n"
    "    reviewed_at INTEGER NOT NULL,\n"
    "    grade TEXT NOT NULL,\n"
    "    state_before TEXT NOT NULL,\n"
    "    prior_stability REAL, prior_difficulty REAL, prior_due INTEGER, prior_last_review "
    "INTEGER,\n"
    "    prior_reps INTEGER, prior_lapses INTEGER, prior_learning_step INTEGER\n"
    ")",
    "CREATE INDEX IF NOT EXISTS word_reviews_word ON word_reviews(word_id, id)",
    "CREATE INDEX IF NOT EXISTS word_reviews_time ON word_reviews(reviewed_at)",
    // Deleting a word removes its memory and reviews.
    "CREATE TRIGGER IF NOT EXISTS word_memory_forget AFTER DELETE ON words BEGIN\n"
    "    DELETE FROM word_memory WHERE word_id = OLD.id;\n"
    "    DELETE FROM word_reviews WHERE word_id = OLD.id;\n"
    "END",
};

}  // namespace

db::SchemaPart memory_schema() { return {statements}; }

}  // namespace lumaquill::memory

#pragma once

#include <cstdint>
#include <optional>

#include "db/db_state.h"
#include "fsrs/memory_state.h"
#include "memory/word_memory.h"
#include "result.h"

namespace lumaquill::memory {

// The memory operations behind the commands, on one connection whose DbState lock the caller
// holds. Each fails with "no word with id N" for a word that does not exist, and otherwise with
// the model's or the store's error; a refused grade stores nothing.

Result<WordMemory> get_word_memory(db::Connection& connection, std::int64_t word_id);

// Grades the word at `at` (UTC seconds) and stores the result at once. "reviews must be in time
// order" when `at` comes before the word's last review.
Result<WordMemory> grade_word(db::Connection& connection, std::int64_t word_id, fsrs::Grade grade,
                              std::int64_t at);

// What each grade at `at` would give; stores nothing.
Result<GradePreview> preview_grades(db::Connection& connection, std::int64_t word_id,
                                    std::int64_t at);

// Takes back the word's last grade; "nothing to undo for word N" when it has none.
Result<WordMemory> undo_grade(db::Connection& connection, std::int64_t word_id);

}  // namespace lumaquill::memory

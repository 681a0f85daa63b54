/*
 * Provides the word-level grading operations. Each first confirms the word exists and reads its
 * stored memory. It then runs the FSRS model with its default parameters: grading stores the
 * result, and previews write nothing.
 */
#include "memory/grading.h"

#include <string>

#include "fsrs/review.h"
#include "memory/memory_store.h"

namespace lumaquill::memory {
namespace {

// Keeps a failed query, returned as its own error, apart from a missing word.
Result<void> require_word(db::Connection& connection, std::int64_t word_id) {
  auto exists = word_exists(connection, word_id);
  if (!exists) return exists.error();
  if (!*exists) return Error{"no word with id " + std::to_string(word_id)};
  return {};
}

// The word's stored memory, or "no word with id N".
Result<fsrs::MemoryState> memory_of_existing_word(db::Connection& connection,
                                                  std::int64_t word_id) {
  // Checking existence first gives the caller "no word with id N" rather than whatever read_memory
  // does for an absent word.
  if (auto found = require_word(connection, word_id); !found) return found.error();
  return read_memory(connection, word_id);
}

}  // namespace

Result<WordMemory> get_word_memory(db::Connection& connection, std::int64_t word_id) {
  auto memory = memory_of_existing_word(connection, word_id);
  if (!memory) return memory.error();
  return WordMemory{word_id, *memory};
}

Result<WordMemory> grade_word(db::Connection& connection, std::int64_t word_id, fsrs::Grade grade,
                              std::int64_t at) {
  auto before = memory_of_existing_word(connection, word_id);
  if (!before) return before.error();
  // Nothing is written when the model refuses the input, for example a time before the last
  // review.
  auto after = fsrs::review(*before, grade, at);
  if (!after) return after.error();
  if (auto stored = record_grade(connection, word_id, grade, *before, *after); !stored) {
    return stored.error();
  }
  return WordMemory{word_id, *after};
}

Result<GradePreview> preview_grades(db::Connection& connection, std::int64_t word_id,
                                    std::int64_t at) {
  auto before = memory_of_existing_word(connection, word_id);
  if (!before) return before.error();
  auto outcomes = fsrs::preview(*before, at);
  if (!outcomes) return outcomes.error();
  // The outcomes come in the order again, hard, good, easy, as preview returns them.
  const auto& [again, hard, good, easy] = *outcomes;
  return GradePreview{{word_id, again}, {word_id, hard}, {word_id, good}, {word_id, easy}};
}

Result<WordMemory> undo_grade(db::Connection& connection, std::int64_t word_id) {
  if (auto found = require_word(connection, word_id); !found) return found.error();
  auto restored = undo_last_grade(connection, word_id);
  if (!restored) return restored.error();
  // An empty result means the existing word has no recorded grade to undo.
  if (!*restored) return Error{"nothing to undo for word " + std::to_string(word_id)};
  return WordMemory{word_id, **restored};
}

}  // namespace lumaquill::memory

#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "fsrs/memory_state.h"

namespace lumaquill::memory {

// The memory of one word, as the commands answer it.
struct WordMemory {
  std::int64_t word_id = 0;
  fsrs::MemoryState memory;
};

// What each grade would give a word.
struct GradePreview {
  WordMemory again;
  WordMemory hard;
  WordMemory good;
  WordMemory easy;
};

// {"word_id", "state", "due", "stability", "difficulty", "reps", "lapses", "last_review"} in this
// order, times as "YYYY-MM-DDTHH:MM:SSZ"; a word never graded has null `due` and `last_review`.
nlohmann::ordered_json to_json(const WordMemory& memory);
// {"again", "hard", "good", "easy"}, each a memory record.
nlohmann::ordered_json to_json(const GradePreview& preview);

}  // namespace lumaquill::memory

/*
 * Serializes word memories and grade previews into ordered JSON for command answers. Times are
 * formatted by format_utc_time. A preview nests one full memory record under each grade.
 */
#include "memory/word_memory.h"

#include "clock/utc_time.h"

namespace lumaquill::memory {

nlohmann::ordered_json to_json(const WordMemory& record) {
  const fsrs::MemoryState& memory = record.memory;
  // Only the state decides what is shown: any state other than new counts as graded.
  const bool graded = memory.state != fsrs::State::new_word;
  // A word never graded shows plain zeros and no times.
  nlohmann::ordered_json due = nullptr;
  nlohmann::ordered_json last_review = nullptr;
  nlohmann::ordered_json stability = 0;
  nlohmann::ordered_json difficulty = 0;
  if (graded) {
    due = clock::format_utc_time(memory.due);
    // A graded memory without a last review still shows null here.
    if (memory.last_review) last_review = clock::format_utc_time(*memory.last_review);
    stability = memory.stability;
    difficulty = memory.difficulty;
  }
  // reps and lapses are written as stored, even for a word that was never graded.
  return {{"word_id", record.word_id},
          {"state", fsrs::state_name(memory.state)},
          {"due", std::move(due)},
          {"stability", std::move(stability)},
          {"difficulty", std::move(difficulty)},
          {"reps", memory.reps},
          {"lapses", memory.lapses},
          {"last_review", std::move(last_review)}};
}

nlohmann::ordered_json to_json(const GradePreview& preview) {
  return {{"again", to_json(preview.again)},
          {"hard", to_json(preview.hard)},
          {"good", to_json(preview.good)},
          {"easy", to_json(preview.easy)}};
}

}  // namespace lumaquill::memory

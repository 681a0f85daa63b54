#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumaquill::fsrs {

// Where a word stands: never graded, being learned in short steps, reviewed at intervals of
// days, or relearned in short steps after it was forgotten.
enum class State { new_word, learning, review, relearning };

// The answer to "did you know it?", from forgotten to effortless.
enum class Grade { again = 1, hard = 2, good = 3, easy = 4 };

// The memory of one word. Times are whole UTC seconds since the epoch.
struct MemoryState {
  State state = State::new_word;
  // Days until the probability of recall falls to 90%; 0 before the first grade.
  double stability = 0;
  // From 1 (easy) to 10 (hard); 0 before the first grade.
  double difficulty = 0;
  // When the next review falls due; meaningless before the first grade.
  std::int64_t due = 0;
  std::optional<std::int64_t> last_review;
  int reps = 0;
  int lapses = 0;
  // The index of the current short step while learning or relearning.
  int learning_step = 0;

  bool operator==(const MemoryState&) const = default;
};

// "new", "learning", "review", "relearning"; nullopt for anything else.
std::string_view state_name(State state);
std::optional<State> parse_state(std::string_view name);
// "again", "hard", "good", "easy"; nullopt for anything else.
std::string_view grade_name(Grade grade);
std::optional<Grade> parse_grade(std::string_view name);

}  // namespace lumaquill::fsrs

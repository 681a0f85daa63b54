/*
 * Maps State and Grade values to and from their lower-case names. Each parse function tries every
 * enumerator and compares its name, so a name added to the switch needs its enumerator added to
 * the list as well.
 */
#include "fsrs/memory_state.h"

#include <initializer_list>

namespace lumaquill::fsrs {

std::string_view state_name(State state) {
  switch (state) {
    case State::new_word:
      return "new";
    case State::learning:
      return "learning";
    case State::review:
      return "review";
    case State::relearning:
      return "relearning";
  }
  // Reached only for a value outside the enumerators; the empty name it gives matches no parse.
  return {};
}

std::optional<State> parse_state(std::string_view name) {
  // The match is exact and case-sensitive, so "New" and "new_word" both give nullopt.
  for (const State state : {State::new_word, State::learning, State::review, State::relearning}) {
    if (state_name(state) == name) return state;
  }
  return std::nullopt;
}

std::string_view grade_name(Grade grade) {
  switch (grade) {
    case Grade::again:
      return "again";
    case Grade::hard:
      return "hard";
    case Grade::good:
      return "good";
    case Grade::easy:
      return "easy";
  }
  return {};
}

std::optional<Grade> parse_grade(std::string_view name) {
  for (const Grade grade : {Grade::again, Grade::hard, Grade::good, Grade::easy}) {
    if (grade_name(grade) == name) return grade;
  }
  return std::nullopt;
}

}  // namespace lumaquill::fsrs

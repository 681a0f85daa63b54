#include "fsrs/domain.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fsrs/formulas.h"

namespace lumaquill::fsrs {
namespace {

constexpr std::int64_t first_second_of_year(int year) {
  using namespace std::chrono;
  return sys_seconds{sys_days{std::chrono::year{year} / January / 1}}.time_since_epoch().count();
}

// The times the memory's records can write and read back.
constexpr std::int64_t earliest_time = first_second_of_year(1);
constexpr std::int64_t latest_time = first_second_of_year(10000) - 1;

bool is_time(std::int64_t time) { return time >= earliest_time && time <= latest_time; }

// Each grade adds one to reps, and a lapse one to lapses.
bool can_grow(int count) { return count >= 0 && count < INT_MAX; }

bool within(double value, double low, double high) {
  return std::isfinite(value) && value >= low && value <= high;
}

// How many steps the learning step may count in: a word being learned moves through the learning
// steps, one being relearned through the relearning steps, and one sent to review by a step of a
// day or more keeps the index of that step.
std::size_t step_count(const Parameters& parameters, State state) {
  const std::size_t learning = parameters.learning_steps_minutes.size();
  const std::size_t relearning = parameters.relearning_steps_minutes.size();
  switch (state) {
    case State::learning:
      return learning;
    case State::relearning:
      return relearning;
    case State::review:
    case State::new_word:
      break;
  }
  return std::max(learning, relearning);
}

}  // namespace

bool is_within_domain(const MemoryState& memory, const Parameters& parameters) {
  if (memory.state == State::new_word) return memory == MemoryState{};
  const std::size_t steps = std::max<std::size_t>(step_count(parameters, memory.state), 1);
  return within(memory.stability, minimum_stability, maximum_stability) &&
         within(memory.difficulty, minimum_difficulty, maximum_difficulty) &&
         memory.learning_step >= 0 && static_cast<std::size_t>(memory.learning_step) < steps &&
         can_grow(memory.reps) && can_grow(memory.lapses) && is_time(memory.due) &&
         (!memory.last_review || is_time(*memory.last_review));
}

}  // namespace lumaquill::fsrs

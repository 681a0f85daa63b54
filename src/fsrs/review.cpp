/*
 * Computes a word's next memory and due time for a grade. preview checks the input, counts elapsed
 * UTC calendar days, derives the next strength for all four grades, and then reviewed builds each
 * outcome; review keeps one. Depending on the state, reviewed either schedules through
 * short_step's minute steps or, for a review word not graded again, through review_interval_days,
 * which compares all four strengths to keep the intervals in order.
 */
#include "fsrs/review.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "fsrs/domain.h"
#include "fsrs/formulas.h"

namespace lumaquill::fsrs {
namespace {

constexpr std::int64_t seconds_per_minute = 60;
constexpr std::int64_t seconds_per_day = 86400;
constexpr int minutes_per_day = 1440;

// Floors rather than truncates, so times before the epoch fall on the earlier day: -1 gives 0 with
// remainder -1, hence day -1.
std::int64_t utc_day(std::int64_t time) {
  const std::int64_t day = time / seconds_per_day;
  return time % seconds_per_day < 0 ? day - 1 : day;
}

// A short step: how long until the next look, and the index of the step that follows.
struct Step {
  int minutes = 0;
  int next_index = 0;
};

// The short step a grade leads to from this state, or nullopt when the grade leaves the steps
// (the word then goes to review at an interval of days).
std::optional<Step> short_step(const Parameters& parameters, State state, int index, Grade grade) {
  // Review and relearning words use the relearning steps; new and learning words use the learning
  // steps.
  const std::vector<int>& steps = state == State::relearning || state == State::review
                                      ? parameters.relearning_steps_minutes
                                      : parameters.learning_steps_minutes;
  const int count = static_cast<int>(steps.size());
  // No steps, or a stored index past the end, gives no step, so scheduling falls back to an
  // interval.
  if (count == 0 || index >= count) return std::nullopt;
  const auto at_index = [&](int i) { return steps[static_cast<std::size_t>(i)]; };
  if (state == State::review) {
    if (grade != Grade::again) return std::nullopt;
    return Step{at_index(std::max(0, index)), 0};
  }
  switch (grade) {
    case Grade::again:
      return Step{at_index(0), 0};
    case Grade::hard: {
      // With the default learning steps {1, 10} this is (1 + 10) / 2 = 5.5 before rounding; with
      // the single relearning step {10} it is 15. The index stays where it was.
      const double minutes = count == 1 ? at_index(0) * 1.5 : (at_index(0) + at_index(1)) / 2.0;
      return Step{static_cast<int>(round_half_up(minutes)), index};
    }
    case Grade::good:
      // With {1, 10}, good at index 0 gives 10 minutes and moves to index 1; good at index 1
      // leaves the steps.
      if (index + 1 >= count || at_index(index + 1) == 0) return std::nullopt;
      return Step{at_index(index + 1), index + 1};
    case Grade::easy:
      return std::nullopt;
  }
  return std::nullopt;
}

// Schedules `next` by the short steps: a step of less than a day keeps it in `stepping_state`;
// otherwise it goes to review, at the step's length or at the interval its stability gives.
void schedule_by_steps(const Parameters& parameters, const MemoryState& before, Grade grade,
                       State stepping_state, std::int64_t at, MemoryState& next) {
  // The step list follows before.state, not stepping_state, so a new word uses the learning steps.
  const auto step = short_step(parameters, before.state, before.learning_step, grade);
  // A negative length counts as no step and falls through to the interval.
  const int minutes = step ? std::max(0, step->minutes) : 0;
  const int next_index = step ? std::max(0, step->next_index) : 0;
  if (minutes > 0 && minutes < minutes_per_day) {
    next.state = stepping_state;
    next.learning_step = next_index;
    next.due = at + minutes * seconds_per_minute;
    return;
  }
  next.state = State::review;
  // A step of 1440 minutes or more moves the word to review but keeps the step's due time.
  if (minutes >= minutes_per_day) {
    next.learning_step = next_index;
    next.due = at + minutes * seconds_per_minute;
    return;
  }
  next.learning_step = 0;
  // Needs next.stability to hold the new strength already, which reviewed sets before calling.
  next.due = at + interval_days(parameters, next.stability) * seconds_per_day;
}

// Review intervals keep their order: hard before good before easy, each at least a day apart.
int review_interval_days(const Parameters& parameters, const std::array<Strength, 4>& strengths,
                         Grade grade) {
  const auto days_for = [&](Grade g) {
    return interval_days(parameters, strengths[static_cast<std::size_t>(g) - 1].stability);
  };
  const int good_alone = days_for(Grade::good);
  // Example: hard at 5 days and good at 4 give hard 4, good 5, and easy at least 6.
  const int hard = std::min(days_for(Grade::hard), good_alone);
  const int good = std::max(good_alone, hard + 1);
  switch (grade) {
    case Grade::hard:
      return hard;
    case Grade::good:
      return good;
    case Grade::easy:
      return std::max(days_for(Grade::easy), good + 1);
    case Grade::again:
      break;
  }
  return 0;
}

MemoryState reviewed(const Parameters& parameters, const MemoryState& before, Grade grade,
                     std::int64_t at, const std::array<Strength, 4>& strengths) {
  MemoryState next = before;
  next.last_review = at;
  next.reps += 1;
  // Strengths are indexed by the grade's value minus one, the same way preview fills them.
  const Strength strength = strengths[static_cast<std::size_t>(grade) - 1];
  next.stability = strength.stability;
  next.difficulty = strength.difficulty;
  switch (before.state) {
    case State::new_word:
      schedule_by_steps(parameters, before, grade, State::learning, at, next);
      break;
    case State::learning:
    case State::relearning:
      schedule_by_steps(parameters, before, grade, before.state, at, next);
      break;
    case State::review:
      if (grade == Grade::again) {
        schedule_by_steps(parameters, before, grade, State::relearning, at, next);
        // Only a review word graded again counts as a lapse.
        next.lapses += 1;
        break;
      }
      next.state = State::review;
      next.learning_step = 0;
      next.due = at + review_interval_days(parameters, strengths, grade) * seconds_per_day;
      break;
  }
  return next;
}

}  // namespace

Result<std::array<MemoryState, 4>> preview(const MemoryState& before, std::int64_t at,
                                           const Parameters& parameters) {
  if (!is_within_domain(before, parameters))
    return Error{"the memory is outside the model's domain"};
  if (before.last_review && at < *before.last_review) {
    return Error{"reviews must be in time order"};
  }
  // Counts calendar days, not 24-hour spans: a review at 23:59 UTC and another at 00:01 the next
  // day gives 1, and the same UTC day gives 0. New words count 0.
  const int elapsed_days = before.state != State::new_word && before.last_review
                               ? static_cast<int>(utc_day(at) - utc_day(*before.last_review))
                               : 0;
  const Strength now{before.stability, before.difficulty};
  std::array<Strength, 4> strengths;
  // All four strengths are computed first because review_interval_days compares hard, good and
  // easy against one another.
  for (const Grade grade : {Grade::again, Grade::hard, Grade::good, Grade::easy}) {
    strengths[static_cast<std::size_t>(grade) - 1] =
        next_strength(parameters, now, elapsed_days, grade);
  }
  std::array<MemoryState, 4> outcomes;
  for (const Grade grade : {Grade::again, Grade::hard, Grade::good, Grade::easy}) {
    outcomes[static_cast<std::size_t>(grade) - 1] =
        reviewed(parameters, before, grade, at, strengths);
  }
  return outcomes;
}

Result<MemoryState> review(const MemoryState& before, Grade grade, std::int64_t at,
                           const Parameters& parameters) {
  auto outcomes = preview(before, at, parameters);
  if (!outcomes) return outcomes.error();
  return (*outcomes)[static_cast<std::size_t>(grade) - 1];
}

}  // namespace lumaquill::fsrs

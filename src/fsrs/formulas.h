#pragma once

#include "fsrs/memory_state.h"
#include "fsrs/parameters.h"

namespace lumaquill::fsrs {

// The bounds within which the model keeps stability (in days) and difficulty.
inline constexpr double minimum_stability = 0.001;
inline constexpr double maximum_stability = 36500;
inline constexpr double minimum_difficulty = 1;
inline constexpr double maximum_difficulty = 10;

// Stability and difficulty, the two numbers the model keeps of a memory.
struct Strength {
  double stability = 0;
  double difficulty = 0;
};

// The probability of recall after `elapsed_days` whole days at this stability (positive).
double retrievability(const Parameters& parameters, double elapsed_days, double stability);

// The strength after a grade given `elapsed_days` (non-negative) after the previous one; a zero
// strength is a word never graded, which takes its initial strength from the grade. A review on
// the day of the previous one follows the short-term formula.
Strength next_strength(const Parameters& parameters, Strength before, int elapsed_days,
                       Grade grade);

// Whole days until a memory of this stability falls to the requested retention, from 1 to the
// maximum interval.
int interval_days(const Parameters& parameters, double stability);

// Rounds half-way cases up, as the reference implementation does; std::round rounds them away
// from zero.
double round_half_up(double value);

}  // namespace lumaquill::fsrs

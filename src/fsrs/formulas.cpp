/*
 * Computes the memory model's numbers: the forgetting curve, difficulty and stability after a
 * grade, and the interval that meets the requested retention. next_strength picks one of three
 * stability updates, same-day, lapse or recall, each fed with the retrievability at the elapsed
 * days, and updates difficulty the same way in every case. Weights are read by index from
 * Parameters, and intermediate values are rounded to eight decimals.
 */
#include "fsrs/formulas.h"

#include <algorithm>
#include <cmath>

namespace lumaquill::fsrs {
namespace {

// Initial stability never starts below a tenth of a day, whatever the grade's weight.
constexpr double initial_stability_floor = 0.1;

// The reference keeps intermediate values to eight decimals; matching that keeps long sequences
// of grades in step with it.
double round8(double value) { return round_half_up(value * 1e8) / 1e8; }

double clamp(double value, double low, double high) { return std::min(std::max(value, low), high); }

// Indexes weights unchecked; this file reads indexes 0 to 20.
double weight(const Parameters& parameters, int index) {
  return parameters.weights[static_cast<std::size_t>(index)];
}

int grade_value(Grade grade) { return static_cast<int>(grade); }

// The forgetting curve's exponent and scale, chosen so that recall is 90% after `stability` days.
struct Curve {
  double decay;
  double factor;
};

Curve curve(const Parameters& parameters) {
  const double decay = -weight(parameters, 20);
  // Solves (1 + factor)^decay = 0.9 for factor. With decay -0.5 this gives 0.9^-2 - 1 =
  // 0.23456790, so retrievability equals 0.9 when elapsed days equal stability.
  return {decay, round8(std::exp(std::pow(decay, -1.0) * std::log(0.9)) - 1)};
}

double initial_difficulty(const Parameters& parameters, Grade grade) {
  // For "again" (value 1) the exponential is 1, so the result is exactly weight 4.
  return round8(weight(parameters, 4) - std::exp((grade_value(grade) - 1) * weight(parameters, 5)) +
                1);
}

double initial_stability(const Parameters& parameters, Grade grade) {
  // Grade value g takes weight g - 1: "again" weight 0 up to "easy" weight 3.
  return std::max(weight(parameters, grade_value(grade) - 1), initial_stability_floor);
}

double next_difficulty(const Parameters& parameters, double difficulty, Grade grade) {
  // "good" leaves the change at zero; with a positive weight 6, "again" and "hard" raise
  // difficulty and "easy" lowers it. The damping keeps the full change at difficulty 1 and none at
  // 10.
  const double change = -weight(parameters, 6) * (grade_value(grade) - 3);
  // Changes shrink as the difficulty nears its ceiling.
  const double damped = round8(change * (10 - difficulty) / 9);
  const double next = difficulty + damped;
  // A little pull back towards the difficulty of an easy first grade.
  const double reverted =
      round8(weight(parameters, 7) * initial_difficulty(parameters, Grade::easy) +
             (1 - weight(parameters, 7)) * next);
  return clamp(reverted, minimum_difficulty, maximum_difficulty);
}

double recall_stability(const Parameters& parameters, double difficulty, double stability,
                        double recall, Grade grade) {
  const double hard_penalty = grade == Grade::hard ? weight(parameters, 15) : 1;
  const double easy_bonus = grade == Grade::easy ? weight(parameters, 16) : 1;
  // The factor e^((1-recall)·w10) - 1 is zero at recall 1, so a grade at full retrievability
  // leaves stability unchanged. Growth is smaller for higher difficulty and larger stability.
  const double growth = std::exp(weight(parameters, 8)) * (11 - difficulty) *
                        std::pow(stability, -weight(parameters, 9)) *
                        (std::exp((1 - recall) * weight(parameters, 10)) - 1) * hard_penalty *
                        easy_bonus;
  return round8(clamp(stability * (1 + growth), minimum_stability, maximum_stability));
}

double forget_stability(const Parameters& parameters, double difficulty, double stability,
                        double recall) {
  const double after_lapse =
      round8(clamp(weight(parameters, 11) * std::pow(difficulty, -weight(parameters, 12)) *
                       (std::pow(stability + 1, weight(parameters, 13)) - 1) *
                       std::exp((1 - recall) * weight(parameters, 14)),
                   minimum_stability, maximum_stability));
  // A lapse never leaves more than this share of the old stability.
  const double lapse_ceiling =
      round8(stability / std::exp(weight(parameters, 17) * weight(parameters, 18)));
  // Takes the smaller of the lapse formula and the ceiling, with the ceiling itself floored at the
  // minimum stability.
  return std::min(std::max(lapse_ceiling, minimum_stability), after_lapse);
}

double short_term_stability(const Parameters& parameters, double stability, Grade grade) {
  const double increase =
      std::pow(stability, -weight(parameters, 19)) *
      std::exp(weight(parameters, 17) * (grade_value(grade) - 3 + weight(parameters, 18)));
  // Only "again" may lower stability within a day.
  const double applied = grade >= Grade::hard ? std::max(increase, 1.0) : increase;
  return round8(clamp(stability * applied, minimum_stability, maximum_stability));
}

}  // namespace

double round_half_up(double value) {
  const double whole = std::floor(value);
  return value - whole >= 0.5 ? whole + 1 : whole;
}

double retrievability(const Parameters& parameters, double elapsed_days, double stability) {
  const auto [decay, factor] = curve(parameters);
  // Example: stability 10 and 10 elapsed days give (1 + factor)^decay = 0.9.
  return round8(std::pow(1 + factor * elapsed_days / stability, decay));
}

Strength next_strength(const Parameters& parameters, Strength before, int elapsed_days,
                       Grade grade) {
  if (before.difficulty == 0 && before.stability == 0) {
    return {initial_stability(parameters, grade),
            clamp(initial_difficulty(parameters, grade), minimum_difficulty, maximum_difficulty)};
  }
  const double recall = retrievability(parameters, elapsed_days, before.stability);
  double stability = 0;
  // Any same-day grade, "again" included, takes the short-term update rather than the lapse
  // formula.
  if (elapsed_days == 0) {
    stability = short_term_stability(parameters, before.stability, grade);
  } else if (grade == Grade::again) {
    stability = forget_stability(parameters, before.difficulty, before.stability, recall);
  } else {
    stability = recall_stability(parameters, before.difficulty, before.stability, recall, grade);
  }
  return {stability, next_difficulty(parameters, before.difficulty, grade)};
}

int interval_days(const Parameters& parameters, double stability) {
  const auto [decay, factor] = curve(parameters);
  const double modifier =
      round8((std::pow(parameters.requested_retention, 1 / decay) - 1) / factor);
  const double days = std::max(1.0, round_half_up(stability * modifier));
  // Capped at the maximum interval before the cast, so the int conversion stays in range for any
  // stability the model keeps.
  return static_cast<int>(std::min(days, static_cast<double>(parameters.maximum_interval_days)));
}

}  // namespace lumaquill::fsrs

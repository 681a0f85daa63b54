#pragma once

#include <array>
#include <vector>

namespace lumaquill::fsrs {

// The model's parameters, all in one place: the published defaults of the FSRS-6 memory model
// with short-term learning steps and no interval fuzz. Nothing here is tuned per user.
struct Parameters {
  // The 21 weights of FSRS-6; the last one is the forgetting curve's decay.
  std::array<double, 21> weights;
  // The probability of recall at which a review falls due.
  double requested_retention;
  int maximum_interval_days;
  // Waits after a grade while the word is being learned, and relearned after a lapse.
  std::vector<int> learning_steps_minutes;
  std::vector<int> relearning_steps_minutes;
};

// The parameters LumaQuill schedules with. Any thread.
const Parameters& default_parameters();

}  // namespace lumaquill::fsrs

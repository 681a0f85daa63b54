/*
 * Builds the scheduling parameters once, on first use, and returns the same constant instance to
 * every caller.
 */
#include "fsrs/parameters.h"

namespace lumaquill::fsrs {

const Parameters& default_parameters() {
  static const Parameters parameters{
      {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
       1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542},
      0.9,
      36500,
      {1, 10},
      {10},
  };
  return parameters;
}

}  // namespace lumaquill::fsrs

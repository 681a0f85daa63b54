#pragma once

#include "fsrs/memory_state.h"
#include "fsrs/parameters.h"

namespace lumaquill::fsrs {

// Whether the model can grade from this memory: true for a word never graded (MemoryState{}), and
// for a graded memory whose stability and difficulty lie within the model's bounds, whose learning
// step is one of the steps its state can be at, whose counts can still grow, and whose times lie
// within the years 0001 to 9999 UTC. Every memory the model gives is within it; review() and
// preview() refuse anything else, which would compute nonsense or read outside the steps. Pure:
// any thread.
bool is_within_domain(const MemoryState& memory,
                      const Parameters& parameters = default_parameters());

}  // namespace lumaquill::fsrs

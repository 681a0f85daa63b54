#pragma once

#include <array>
#include <cstdint>

#include "fsrs/memory_state.h"
#include "fsrs/parameters.h"
#include "result.h"

namespace lumaquill::fsrs {

// The memory after grading the word at `at` (UTC seconds). Elapsed time counts in UTC calendar
// days, so a review on the same UTC day as the previous one is a short-term review; a review
// before its due time is simply an early one. Fails with "reviews must be in time order" when
// `at` comes before the previous review, and with "the memory is outside the model's domain" for
// a memory that is_within_domain() refuses. Pure: any thread.
Result<MemoryState> review(const MemoryState& before, Grade grade, std::int64_t at,
                           const Parameters& parameters = default_parameters());

// What each grade would give, in the order again, hard, good, easy; fails as review() does.
Result<std::array<MemoryState, 4>> preview(const MemoryState& before, std::int64_t at,
                                           const Parameters& parameters = default_parameters());

}  // namespace lumaquill::fsrs

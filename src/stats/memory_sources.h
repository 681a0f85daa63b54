#pragma once

#include <string_view>

namespace lumaquill::stats {

// A WITH clause that names the memory `memory` (word_id, state, stability, due) and the review
// log `reviews` (reviewed_at, grade, state_before), to begin a query that reads them.
inline constexpr std::string_view memory_sources =
    "WITH memory AS (SELECT word_id, state, stability, due FROM word_memory),\n"
    "reviews AS (SELECT reviewed_at, grade, state_before FROM word_reviews)\n";

}  // namespace lumaquill::stats

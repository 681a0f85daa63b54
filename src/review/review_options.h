#pragma once

#include <cstdint>

#include "db/db_state.h"
#include "db/schema_step.h"
#include "result.h"

namespace lumaquill::review {

inline constexpr std::int64_t default_new_words_per_session = 20;
inline constexpr std::int64_t max_new_words_per_session = 1000;

// How many new words one review session brings: the saved number (in the options store,
// db/options.h), or the default while none was saved. The caller holds the DbState lock; errors
// are SQLite's, or "stored review options are not valid".
Result<std::int64_t> read_new_words_per_session(db::Connection& connection);
Result<void> write_new_words_per_session(db::Connection& connection, std::int64_t count);

// The schema step's part for these options: the table in which earlier versions kept them.
db::SchemaPart review_options_schema();

}  // namespace lumaquill::review

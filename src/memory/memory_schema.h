#pragma once

#include "db/schema_step.h"

namespace lumaquill::memory {

// The memory tables: `word_memory` (a row per graded word, indexed by due time), `word_reviews`
// (a row per grade, with the memory from before it) and the trigger that removes both with their
// word.
db::SchemaPart memory_schema();

}  // namespace lumaquill::memory

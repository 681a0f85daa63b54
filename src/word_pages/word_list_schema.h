#pragma once

#include "db/schema_step.h"

namespace lumaquill::word_pages {

// The indexes that let a part of a long list be read without sorting the whole topic: by topic,
// then by the sort column (the row id breaks ties); the meaning's index also holds the word, which
// the list's search tests.
db::SchemaPart word_list_schema();

}  // namespace lumaquill::word_pages

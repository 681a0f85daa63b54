#pragma once

#include "db/schema_step.h"

namespace lumaquill::db {

// The store's own tables: `words`, `topics` and `settings` with the default settings row, and
// the options store of every module (db/options.h).
SchemaPart store_schema();

}  // namespace lumaquill::db

#pragma once

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::schema {

// The schema step: creates every table, index and trigger that the modules declare and the file
// lacks, and moves the options that earlier versions kept in one-row tables into the options
// store, in one transaction (db::apply_schema). Run when the database opens and right after a
// backup replaces its content. The search index is not part of it: it builds itself at the first
// search (search/search_index.h). The caller holds the DbState lock (or has not shared the
// connection yet). Fails with SQLite's message; on failure the file is as it was.
Result<void> init(db::Connection& connection);

}  // namespace lumaquill::schema

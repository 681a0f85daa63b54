#pragma once

#include "db/db_state.h"
#include "reminders/reminder_options.h"
#include "result.h"

namespace lumaquill::reminders {

// The reminder options live in a table of their own, `reminder_options`, with at most one row
// (id 1); no row means the defaults. The caller holds the DbState lock. Errors are SQLite's
// messages, or "stored reminder options are not valid" for a row that no command wrote.

// Creates the table unless it exists; run at every start, after db::init.
Result<void> init_options_store(db::Connection& connection);
// The same under one hold of the lock, for start-up.
Result<void> prepare_options_store(db::DbState& db);
Result<ReminderOptions> read_options(db::Connection& connection);
Result<void> write_options(db::Connection& connection, const ReminderOptions& options);

}  // namespace lumaquill::reminders

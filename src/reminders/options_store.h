#pragma once

#include "db/db_state.h"
#include "reminders/reminder_options.h"
#include "result.h"

namespace lumaquill::reminders {

// The reminder options live in a table of their own, `reminder_options`, with at most one row
// (id 1). The table is created by the first write, so a file whose user never saved options looks
// exactly as before; no table or no row means the defaults. The caller holds the DbState lock.
// Errors are SQLite's messages, or "stored reminder options are not valid" for a row that no
// command wrote.
Result<ReminderOptions> read_options(db::Connection& connection);
Result<void> write_options(db::Connection& connection, const ReminderOptions& options);

}  // namespace lumaquill::reminders

#pragma once

#include "db/db_state.h"
#include "db/schema_step.h"
#include "reminders/reminder_options.h"
#include "result.h"

namespace lumaquill::reminders {

// The reminder options live in the options store (db/options.h); an option never saved reads as
// its default. A write saves all of them in one transaction. The caller holds the DbState lock.
// Errors are SQLite's messages, or "stored reminder options are not valid" for values that no
// command wrote.
Result<ReminderOptions> read_options(db::Connection& connection);
Result<void> write_options(db::Connection& connection, const ReminderOptions& options);

// The schema step's part for these options: the table in which earlier versions kept them.
db::SchemaPart reminder_options_schema();

}  // namespace lumaquill::reminders

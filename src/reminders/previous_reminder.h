#pragma once

#include <cstdint>
#include <optional>

#include "db/db_state.h"
#include "db/schema_step.h"
#include "result.h"

namespace lumaquill::reminders {

// The word of the latest reminder picked by due order, kept in the options store (db/options.h)
// so that the reminder thread and show_word_now share it and it outlasts a restart. The caller
// holds the DbState lock; errors are SQLite's messages.
Result<std::optional<std::int64_t>> read_previous_reminder(db::Connection& connection);
Result<void> write_previous_reminder(db::Connection& connection, std::int64_t word_id);

// The schema step's part for it: the table in which earlier versions kept it.
db::SchemaPart previous_reminder_schema();

}  // namespace lumaquill::reminders

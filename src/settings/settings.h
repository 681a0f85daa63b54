#pragma once

#include <cstdint>

#include "db/db_state.h"
#include "models/settings.h"
#include "reminders/options_changed.h"
#include "result.h"

namespace lumaquill::settings {

// Each takes the DbState lock for one operation; a poisoned lock fails with its message.
Result<models::Settings> get_settings(db::DbState& db);

// Writes the settings (the reminder interval and switch) and, on success, tells `changed` before
// releasing the lock.
Result<void> update_settings(db::DbState& db, const reminders::OptionsChanged& changed,
                             std::int64_t interval_minutes, bool is_active);

}  // namespace lumaquill::settings

#pragma once

#include <cstdint>

#include "db/db_state.h"
#include "models/settings.h"
#include "result.h"
#include "scheduler/notification_scheduler.h"

namespace lumaquill::commands {

Result<models::Settings> get_settings(db::DbState& db);

// Writes the settings and, on success, wakes the scheduler before releasing the lock.
Result<void> update_settings(db::DbState& db, const scheduler::NotificationScheduler& scheduler,
                             std::int64_t interval_minutes, bool is_active);

}  // namespace lumaquill::commands

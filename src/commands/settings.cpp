#include "commands/settings.h"

#include "commands/locked.h"
#include "db/settings.h"

namespace lumaquill::commands {

Result<models::Settings> get_settings(db::DbState& db) {
  return with_connection(db,
                         [](db::Connection& connection) { return db::get_settings(connection); });
}

// The wake-up goes out while the lock is still held, so the woken scheduler, which must take the
// same lock to read the settings, always reads the values just written.
Result<void> update_settings(db::DbState& db, const scheduler::NotificationScheduler& scheduler,
                             std::int64_t interval_minutes, bool is_active) {
  return with_connection(db, [&](db::Connection& connection) -> Result<void> {
    auto written = db::update_settings(connection, interval_minutes, is_active);
    if (written) scheduler.wake();
    return written;
  });
}

}  // namespace lumaquill::commands

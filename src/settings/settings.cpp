#include "settings/settings.h"

#include "commands/locked.h"
#include "db/settings.h"

namespace lumaquill::settings {

Result<models::Settings> get_settings(db::DbState& db) {
  return commands::with_connection(
      db, [](db::Connection& connection) { return db::get_settings(connection); });
}

// The news goes out while the lock is still held, so the woken scheduler, which must take the
// same lock to read the settings, always reads the values just written.
Result<void> update_settings(db::DbState& db, const reminders::OptionsChanged& changed,
                             std::int64_t interval_minutes, bool is_active) {
  return commands::with_connection(db, [&](db::Connection& connection) -> Result<void> {
    auto written = db::update_settings(connection, interval_minutes, is_active);
    if (written) changed.notify();
    return written;
  });
}

}  // namespace lumaquill::settings

/*
 * Maps the two settings command names to runners that pull the shared DbState, and for updates the
 * OptionsChanged and two arguments, out of the call. Each stops at the first missing piece and
 * passes the rest to settings.h. Both rows run on the database queue.
 */
#include "settings/settings_commands.h"

#include <array>

#include "settings/settings.h"

namespace lumaquill::settings {
namespace {

using commands::Answer;
using commands::answered;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

Answer run_get_settings(const Call& call) {
  auto db = call.shared<db::DbState>();
  if (auto error = first_error(db)) return *error;
  return answered(get_settings(**db));
}

Answer run_update_settings(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto changed = call.shared<reminders::OptionsChanged>();
  auto interval_minutes = call.args.integer("intervalMinutes");
  auto is_active = call.args.boolean("isActive");
  // first_error returns the first failed lookup or argument, so the dereferences below run only
  // when every piece is present.
  if (auto error = first_error(db, changed, interval_minutes, is_active)) return *error;
  return answered(update_settings(**db, **changed, *interval_minutes, *is_active));
}

constexpr std::array rows = {
    CommandRow{"get_settings", run_get_settings, Runs::database},
    CommandRow{"update_settings", run_update_settings, Runs::database},
};

}  // namespace

commands::CommandTable settings_commands() { return rows; }

}  // namespace lumaquill::settings

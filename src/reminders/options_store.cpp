#include "reminders/options_store.h"

#include <string>

#include "db/statement.h"

namespace lumaquill::reminders {
namespace {

const Error not_valid{"stored reminder options are not valid"};

// Both times or neither, as the commands write them.
Result<std::optional<QuietHours>> quiet_hours_from(const std::optional<std::string>& start,
                                                   const std::optional<std::string>& end) {
  if (!start && !end) return std::optional<QuietHours>();
  if (!start || !end) return not_valid;
  const auto start_time = parse_clock_time(*start);
  const auto end_time = parse_clock_time(*end);
  if (!start_time || !end_time) return not_valid;
  const QuietHours hours{*start_time, *end_time};
  if (hours.start == hours.end) return not_valid;
  return std::optional<QuietHours>(hours);
}

Result<void> create_table(db::Connection& connection) {
  auto statement = db::Statement::prepare(connection,
                                          "CREATE TABLE IF NOT EXISTS reminder_options (\n"
                                          "    id INTEGER PRIMARY KEY,\n"
                                          "    mode TEXT NOT NULL,\n"
                                          "    pick TEXT NOT NULL,\n"
                                          "    quiet_start TEXT,\n"
                                          "    quiet_end TEXT\n"
                                          ")");
  if (!statement) return statement.error();
  return statement->run();
}

}  // namespace

Result<ReminderOptions> read_options(db::Connection& connection) {
  const auto exists = db::table_exists(connection, "reminder_options");
  if (!exists) return exists.error();
  if (!*exists) return ReminderOptions{};
  auto statement = db::Statement::prepare(
      connection, "SELECT mode, pick, quiet_start, quiet_end FROM reminder_options WHERE id = 1");
  if (!statement) return statement.error();
  auto row = statement->step();
  if (!row) return row.error();
  if (!*row) return ReminderOptions{};

  auto mode = statement->text(0);
  if (!mode) return mode.error();
  auto pick = statement->text(1);
  if (!pick) return pick.error();
  auto quiet_start = statement->optional_text(2);
  if (!quiet_start) return quiet_start.error();
  auto quiet_end = statement->optional_text(3);
  if (!quiet_end) return quiet_end.error();

  const auto parsed_mode = parse_mode(*mode);
  const auto parsed_pick = parse_pick(*pick);
  const auto quiet_hours = quiet_hours_from(*quiet_start, *quiet_end);
  if (!parsed_mode || !parsed_pick || !quiet_hours) return not_valid;
  return ReminderOptions{*parsed_mode, *parsed_pick, *quiet_hours};
}

Result<void> write_options(db::Connection& connection, const ReminderOptions& options) {
  if (auto created = create_table(connection); !created) return created;
  const std::string mode(mode_name(options.mode));
  const std::string pick(pick_name(options.pick));
  if (!options.quiet_hours) {
    return db::execute(connection,
                       "INSERT OR REPLACE INTO reminder_options (id, mode, pick, quiet_start, "
                       "quiet_end) VALUES (1, ?1, ?2, NULL, NULL)",
                       std::string_view(mode), std::string_view(pick));
  }
  const std::string start = format_clock_time(options.quiet_hours->start);
  const std::string end = format_clock_time(options.quiet_hours->end);
  return db::execute(connection,
                     "INSERT OR REPLACE INTO reminder_options (id, mode, pick, quiet_start, "
                     "quiet_end) VALUES (1, ?1, ?2, ?3, ?4)",
                     std::string_view(mode), std::string_view(pick), std::string_view(start),
                     std::string_view(end));
}

}  // namespace lumaquill::reminders

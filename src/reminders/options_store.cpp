/*
 * Keeps the reminder options as four entries of the options store under the module "reminders" and
 * converts them to and from ReminderOptions. read_options reads every entry first and returns the
 * first store error, then parses them all; any value that does not parse becomes the one not_valid
 * error. write_options formats the quiet-hours times and writes all four entries inside one
 * transaction, which it commits only when every write succeeded. The schema part lists the earlier
 * one-row table and maps each of its columns to the key that replaces it.
 */
#include "reminders/options_store.h"

#include <array>
#include <string>

#include "db/options.h"
#include "db/transaction.h"

namespace lumaquill::reminders {
namespace {

const Error not_valid{"stored reminder options are not valid"};

constexpr std::string_view module = "reminders";
const ReminderOptions defaults;
// The defaults of mode and pick are stored as their names, so an option never saved parses back to
// the ReminderOptions default; the two quiet-hours times default to absent, which reads as no
// quiet hours.
const db::Option<std::string_view> mode_option{module, "mode", mode_name(defaults.mode)};
const db::Option<std::string_view> pick_option{module, "pick", pick_name(defaults.pick)};
constexpr db::Option<std::optional<std::string_view>> quiet_start_option{module, "quiet_start",
                                                                         std::nullopt};
constexpr db::Option<std::optional<std::string_view>> quiet_end_option{module, "quiet_end",
                                                                       std::nullopt};

// Earlier versions kept the options in a one-row table of their own.
const std::array<db::OptionColumn, 4> earlier_columns = {
    db::OptionColumn{"mode", mode_option.key}, db::OptionColumn{"pick", pick_option.key},
    db::OptionColumn{"quiet_start", quiet_start_option.key},
    db::OptionColumn{"quiet_end", quiet_end_option.key}};
const std::array<db::EarlierOptionsTable, 1> earlier_tables = {
    db::EarlierOptionsTable{"reminder_options", module, earlier_columns}};

// Both times or neither, as the commands write them.
Result<std::optional<QuietHours>> quiet_hours_from(const std::optional<std::string>& start,
                                                   const std::optional<std::string>& end) {
  // Neither time stored means no quiet hours. One time without the other is refused, because
  // write_options writes both times or neither.
  if (!start && !end) return std::optional<QuietHours>();
  if (!start || !end) return not_valid;
  const auto start_time = parse_clock_time(*start);
  const auto end_time = parse_clock_time(*end);
  if (!start_time || !end_time) return not_valid;
  const QuietHours hours{*start_time, *end_time};
  // Equal times are refused here as the commands refuse them, which keeps QuietHours' rule that
  // start never equals end; for example, "22:00" and "22:00" is not valid.
  if (hours.start == hours.end) return not_valid;
  return std::optional<QuietHours>(hours);
}

}  // namespace

Result<ReminderOptions> read_options(db::Connection& connection) {
  auto mode = db::read_option(connection, mode_option);
  if (!mode) return mode.error();
  auto pick = db::read_option(connection, pick_option);
  if (!pick) return pick.error();
  auto quiet_start = db::read_option(connection, quiet_start_option);
  if (!quiet_start) return quiet_start.error();
  auto quiet_end = db::read_option(connection, quiet_end_option);
  if (!quiet_end) return quiet_end.error();

  // Every read comes before any parse, so a store error is answered ahead of bad data, and any
  // value that fails to parse collapses into the single not_valid error.
  const auto parsed_mode = parse_mode(*mode);
  const auto parsed_pick = parse_pick(*pick);
  const auto quiet_hours = quiet_hours_from(*quiet_start, *quiet_end);
  if (!parsed_mode || !parsed_pick || !quiet_hours) return not_valid;
  return ReminderOptions{*parsed_mode, *parsed_pick, *quiet_hours};
}

Result<void> write_options(db::Connection& connection, const ReminderOptions& options) {
  // Without quiet hours both texts stay nullopt and both quiet options are written as nullopt, so
  // a later read finds neither time and reads no quiet hours.
  std::optional<std::string> start, end;
  if (options.quiet_hours) {
    start = format_clock_time(options.quiet_hours->start);
    end = format_clock_time(options.quiet_hours->end);
  }
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return transaction.error();
  auto written = db::write_option(connection, mode_option, mode_name(options.mode));
  // Each write runs only if the one before it succeeded; on the first failure that error is
  // returned and commit is never reached.
  if (written) written = db::write_option(connection, pick_option, pick_name(options.pick));
  if (written) written = db::write_option(connection, quiet_start_option, start);
  if (written) written = db::write_option(connection, quiet_end_option, end);
  if (!written) return written;
  return transaction->commit();
}

db::SchemaPart reminder_options_schema() { return {{}, earlier_tables}; }

}  // namespace lumaquill::reminders

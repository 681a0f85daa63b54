/*
 * Exposes the statistics through a single get_stats command that runs on the database queue. The
 * handler checks the days argument and reads the current time from the shared Clock. It then reads
 * every statistic through one database connection.
 */
#include "stats/stats_commands.h"

#include <array>
#include <string>

#include "clock/clock.h"
#include "commands/locked.h"
#include "db/db_state.h"
#include "stats/stats_query.h"

namespace lumaquill::stats {
namespace {

using commands::Answer;
using commands::answered;
using commands::Arguments;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

Result<int> day_count(const Arguments& args) {
  constexpr std::string_view key = "days";
  auto days = args.integer(key);
  if (!days) return days.error();
  // The bounds check comes before the cast to int, so an out-of-range value is reported rather
  // than truncated.
  if (*days < min_days || *days > max_days) {
    return args.invalid(key, "expected a number of days from " + std::to_string(min_days) + " to " +
                                 std::to_string(max_days) + ", found " + std::to_string(*days));
  }
  return static_cast<int>(*days);
}

Answer get_stats(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto wall_clock = call.shared<clock::Clock>();
  auto days = day_count(call.args);
  if (auto error = first_error(db, wall_clock, days)) return *error;
  // The time is taken once, before the database is used, so every part of the record is computed
  // for the same instant.
  const auto now = clock::utc_seconds(**wall_clock);
  return answered(commands::with_connection(
      **db, [&](db::Connection& connection) { return read_stats(connection, *days, now); }));
}

constexpr std::array rows = {
    CommandRow{"get_stats", get_stats, Runs::database},
};

}  // namespace

commands::CommandTable stats_commands() { return rows; }

}  // namespace lumaquill::stats

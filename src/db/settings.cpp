/*
 * Reads and updates the single settings row, the one with id 1.
 */
#include "db/settings.h"

#include "db/statement.h"

namespace lumaquill::db {

Result<models::Settings> get_settings(Connection& connection) {
  auto statement = Statement::prepare(
      connection, "SELECT id, interval_minutes, is_active FROM settings WHERE id = 1");
  if (!statement) return statement.error();
  auto row = statement->step();
  if (!row) return row.error();
  // The row is never created here, so a missing row fails instead of yielding defaults.
  if (!*row) return Error{"Query returned no rows"};
  auto id = statement->integer(0);
  if (!id) return id.error();
  auto interval_minutes = statement->integer(1);
  if (!interval_minutes) return interval_minutes.error();
  auto is_active = statement->integer(2);
  if (!is_active) return is_active.error();
  // Any nonzero stored flag reads as true, so a stored 2 becomes true and is written back as 1 by
  // the next update.
  return models::Settings{*id, *interval_minutes, *is_active != 0};
}

Result<void> update_settings(Connection& connection, std::int64_t interval_minutes,
                             bool is_active) {
  // The flag is bound as 1 or 0 because Statement has no bool overload of bind; a missing row
  // makes the UPDATE change nothing, without failing.
  return execute(connection,
                 "UPDATE settings SET interval_minutes = ?1, is_active = ?2 WHERE id = 1",
                 interval_minutes, std::int64_t{is_active ? 1 : 0});
}

}  // namespace lumaquill::db

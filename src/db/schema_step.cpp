#include "db/schema_step.h"

#include <string>

#include "db/statement.h"
#include "db/transaction.h"

namespace lumaquill::db {
namespace {

Result<bool> has_table(Connection& connection, std::string_view table) {
  auto statement = prepare_bound(
      connection, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", table);
  if (!statement) return statement.error();
  return statement->step();
}

// The newer copy wins: an earlier table exists only if it was never moved or if an earlier
// version, started after the move, saved its options again.
Result<void> move_into_options(Connection& connection, const EarlierOptionsTable& earlier) {
  auto present = has_table(connection, earlier.table);
  if (!present) return present.error();
  if (!*present) return {};
  // The names are the modules' own constants, left unquoted: SQLite takes a double-quoted name
  // that matches no column for a string, which would move that string instead of failing.
  for (const auto& [column, key] : earlier.columns) {
    auto copied =
        execute(connection,
                "INSERT OR REPLACE INTO options (module, key, value) SELECT ?1, ?2, " +
                    std::string(column) + " FROM " + std::string(earlier.table) + " WHERE id = 1",
                earlier.module, key);
    if (!copied) {
      return Error{"could not move " + std::string(earlier.table) + "." + std::string(column) +
                   " into the options: " + copied.error().message};
    }
  }
  return execute(connection, "DROP TABLE " + std::string(earlier.table));
}

}  // namespace

Result<void> apply_schema(Connection& connection, std::span<const SchemaPart> parts) {
  auto transaction = Transaction::begin(connection);
  if (!transaction) return transaction.error();
  for (const auto& part : parts) {
    for (const std::string_view sql : part.statements) {
      if (auto done = execute(connection, sql); !done) return done;
    }
  }
  for (const auto& part : parts) {
    for (const auto& earlier : part.earlier_tables) {
      if (auto moved = move_into_options(connection, earlier); !moved) return moved;
    }
  }
  return transaction->commit();
}

}  // namespace lumaquill::db

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/db_state.h"
#include "result.h"

struct sqlite3_stmt;

namespace lumaquill::db {

// One prepared statement, finalised when dropped. Prepared afresh for every operation: the store
// keeps no statement cache. Column reads are strict about SQLite's storage class, so a value that
// another program stored with the wrong class fails the read instead of being converted.
class Statement {
 public:
  // Fails with SQLite's message.
  static Result<Statement> prepare(Connection& connection, std::string_view sql);

  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Positional parameters, 1-based. Text is bound as UTF-8, copied.
  Result<void> bind(int index, std::int64_t value);
  Result<void> bind(int index, std::string_view text);
  Result<void> bind(int index, double value);
  Result<void> bind(int index, std::nullopt_t);

  // Advances to the next row: true when a row is ready, false when the statement is done.
  Result<bool> step();
  // Steps to completion, for statements that yield no rows.
  Result<void> run();
  // Makes the statement ready to run again; its bindings stay until bound anew.
  Result<void> reset();
  // Rows changed by the last completed INSERT, UPDATE or DELETE on this connection.
  std::int64_t changes() const;

  // Columns of the current row, 0-based.
  Result<std::int64_t> integer(int column) const;
  Result<std::string> text(int column) const;
  Result<std::optional<std::string>> optional_text(int column) const;
  // A REAL column (an INTEGER value is read as a real too).
  Result<double> real(int column) const;
  bool is_null(int column) const;

 private:
  Statement(sqlite3* connection, sqlite3_stmt* handle) noexcept
      : connection_(connection), handle_(handle) {}

  Error last_error() const;
  Error wrong_type(int column) const;

  sqlite3* connection_;
  sqlite3_stmt* handle_;
};

// Binds `values` to ?1, ?2, ... of `statement` in order; stops at the first that fails.
template <typename... Values>
Result<void> bind_all(Statement& statement, const Values&... values) {
  int index = 0;
  Result<void> bound;
  [[maybe_unused]] const auto bind_next = [&](const auto& value) {  // unused without values
    if (bound) bound = statement.bind(++index, value);
  };
  (bind_next(values), ...);
  return bound;
}

// Prepares `sql` and binds `values` to ?1, ?2, ... in order.
template <typename... Values>
Result<Statement> prepare_bound(Connection& connection, std::string_view sql,
                                const Values&... values) {
  auto statement = Statement::prepare(connection, sql);
  if (!statement) return statement;
  if (auto bound = bind_all(*statement, values...); !bound) return bound.error();
  return statement;
}

// Runs a statement that yields no rows.
template <typename... Values>
Result<void> execute(Connection& connection, std::string_view sql, const Values&... values) {
  auto statement = prepare_bound(connection, sql, values...);
  if (!statement) return statement.error();
  return statement->run();
}

// Binds `values` to ?1, ?2, ... of a prepared statement, runs it and makes it ready again: for
// loops that prepare a statement once and run it for many rows.
template <typename... Values>
Result<void> run_again(Statement& statement, const Values&... values) {
  if (auto bound = bind_all(statement, values...); !bound) return bound;
  if (auto done = statement.run(); !done) return done;
  return statement.reset();
}

}  // namespace lumaquill::db

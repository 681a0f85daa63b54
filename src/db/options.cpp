/*
 * Keeps typed per-module options as rows of the options table, read with a fallback and written by
 * upsert. Each public read_option and write_option overload forwards to one of four templates.
 * read_value and read_nullable find the row through saved_row, then pick the typed column read by
 * overloading on the fallback's type. write_value and write_nullable bind module, key and value to
 * one INSERT OR REPLACE. A string option's key and fallback are views, but what is read back is an
 * owned std::string, chosen through Owned.
 */
#include "db/options.h"

#include <utility>

#include "db/statement.h"

namespace lumaquill::db {
namespace {

// The statement positioned on the option's row, or nullopt when it was never saved.
Result<std::optional<Statement>> saved_row(Connection& connection, std::string_view module,
                                           std::string_view key) {
  auto statement = prepare_bound(
      connection, "SELECT value FROM options WHERE module = ?1 AND key = ?2", module, key);
  if (!statement) return statement.error();
  auto row = statement->step();
  if (!row) return row.error();
  // No row means the option was never written; a stored NULL is still a row, and the callers tell
  // it apart.
  if (!*row) return std::optional<Statement>();
  // The statement itself is returned, not its value, because the column reads go through its
  // handle and hold only while it stays on the row it stepped to.
  return std::optional<Statement>(std::move(*statement));
}

// The column read and the owned copy of a fallback, by the option's value type.
Result<std::int64_t> saved_value(const Statement& row, std::int64_t) { return row.integer(0); }
Result<double> saved_value(const Statement& row, double) { return row.real(0); }
Result<std::string> saved_value(const Statement& row, std::string_view) { return row.text(0); }
std::int64_t owned(std::int64_t value) { return value; }
double owned(double value) { return value; }
std::string owned(std::string_view value) { return std::string(value); }

// Owned<Value> is the return type of owned for Value: std::int64_t and double map to themselves,
// std::string_view to std::string.
template <typename Value>
using Owned = decltype(owned(std::declval<Value>()));

template <typename Value>
Result<Owned<Value>> read_value(Connection& connection, const Option<Value>& option) {
  auto row = saved_row(connection, option.module, option.key);
  if (!row) return row.error();
  // For example, an Option<std::int64_t> with fallback 5 and no saved row yields 5.
  if (!*row) return owned(option.fallback);
  // The fallback only selects the saved_value overload here; its value is not used.
  return saved_value(**row, option.fallback);
}

template <typename Value>
Result<std::optional<Owned<Value>>> read_nullable(Connection& connection,
                                                  const Option<std::optional<Value>>& option) {
  using Nullable = std::optional<Owned<Value>>;
  auto row = saved_row(connection, option.module, option.key);
  if (!row) return row.error();
  // A missing row yields the fallback, which may itself be nullopt; only a saved row can hold
  // NULL, which is checked next.
  if (!*row) return option.fallback ? Nullable(owned(*option.fallback)) : Nullable();
  if ((*row)->is_null(0)) return Nullable();
  // Value{} is only a tag: an empty std::string_view, for example, selects the text(0) overload.
  auto value = saved_value(**row, Value{});
  if (!value) return value.error();
  return Nullable(std::move(*value));
}

template <typename Value, typename Stored>
Result<void> write_value(Connection& connection, const Option<Value>& option, const Stored& value) {
  // Stored may be any type Statement::bind accepts; module, key and value bind to ?1, ?2 and ?3 in
  // that order.
  return execute(connection,
                 "INSERT OR REPLACE INTO options (module, key, value) VALUES (?1, ?2, ?3)",
                 option.module, option.key, value);
}

template <typename Value>
Result<void> write_nullable(Connection& connection, const Option<std::optional<Value>>& option,
                            std::optional<Value> value) {
  // nullopt reaches Statement::bind(int, std::nullopt_t) and is stored as NULL, which
  // read_nullable reads back as nullopt rather than as the fallback.
  if (!value) return write_value(connection, option, std::nullopt);
  return write_value(connection, option, *value);
}

}  // namespace

Result<std::int64_t> read_option(Connection& connection, const Option<std::int64_t>& option) {
  return read_value(connection, option);
}

Result<std::optional<std::int64_t>> read_option(Connection& connection,
                                                const Option<std::optional<std::int64_t>>& option) {
  return read_nullable(connection, option);
}

Result<double> read_option(Connection& connection, const Option<double>& option) {
  return read_value(connection, option);
}

Result<std::string> read_option(Connection& connection, const Option<std::string_view>& option) {
  return read_value(connection, option);
}

Result<std::optional<std::string>> read_option(
    Connection& connection, const Option<std::optional<std::string_view>>& option) {
  return read_nullable(connection, option);
}

Result<void> write_option(Connection& connection, const Option<std::int64_t>& option,
                          std::int64_t value) {
  return write_value(connection, option, value);
}

Result<void> write_option(Connection& connection, const Option<std::optional<std::int64_t>>& option,
                          std::optional<std::int64_t> value) {
  return write_nullable(connection, option, value);
}

Result<void> write_option(Connection& connection, const Option<double>& option, double value) {
  return write_value(connection, option, value);
}

Result<void> write_option(Connection& connection, const Option<std::string_view>& option,
                          std::string_view value) {
  return write_value(connection, option, value);
}

Result<void> write_option(Connection& connection,
                          const Option<std::optional<std::string_view>>& option,
                          std::optional<std::string_view> value) {
  return write_nullable(connection, option, value);
}

}  // namespace lumaquill::db

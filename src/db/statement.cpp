/*
 * Wraps one SQLite prepared statement: prepare compiles it, the bind overloads fill its
 * parameters, and step and run drive it. The column reads check each value's storage class before
 * converting it. Errors come from sqlite3_errmsg on the statement's connection, except class
 * mismatches, which wrong_type words itself. The raw connection pointer is kept beside the handle,
 * so last_error and changes() need no Connection argument.
 */
#include "db/statement.h"

#include <sqlite3.h>

#include <utility>

namespace lumaquill::db {

namespace {

// The only class not listed among SQLite's five is SQLITE_NULL, and it falls to the default.
const char* storage_class_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

}  // namespace

Result<Statement> Statement::prepare(Connection& connection, std::string_view sql) {
  sqlite3_stmt* handle = nullptr;
  // The length is passed, so sql needs no terminating null; only its first statement is compiled,
  // since the tail is not asked for.
  const int status = sqlite3_prepare_v2(connection.get(), sql.data(), static_cast<int>(sql.size()),
                                        &handle, nullptr);
  if (status != SQLITE_OK) {
    // The handle may be null here; sqlite3_finalize takes null as a no-op.
    sqlite3_finalize(handle);
    return Error{sqlite3_errmsg(connection.get())};
  }
  return Statement(connection.get(), handle);
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), handle_(std::exchange(other.handle_, nullptr)) {}

Statement::~Statement() { sqlite3_finalize(handle_); }

Result<void> Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(handle_, index, value) != SQLITE_OK) return last_error();
  return {};
}

Result<void> Statement::bind(int index, std::string_view text) {
  // SQLite binds a null pointer as NULL, but an empty view is empty text.
  const char* bytes = text.data() != nullptr ? text.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end before the statement runs.
  if (sqlite3_bind_text64(handle_, index, bytes, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
      SQLITE_OK) {
    return last_error();
  }
  return {};
}

Result<bool> Statement::step() {
  switch (sqlite3_step(handle_)) {
    case SQLITE_ROW:
      return true;
    case SQLITE_DONE:
      return false;
    default:
      // Any other code, such as SQLITE_BUSY or a constraint failure, becomes the connection's
      // message.
      return last_error();
  }
}

Result<void> Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return row.error();
    // Any rows the statement yields are stepped past and discarded.
    if (!*row) return {};
  }
}

Result<void> Statement::reset() {
  if (sqlite3_reset(handle_) != SQLITE_OK) return last_error();
  return {};
}

// This counts the connection's last change, not this statement's, so another statement run in
// between alters the result.
std::int64_t Statement::changes() const { return sqlite3_changes64(connection_); }

Result<void> Statement::bind(int index, double value) {
  if (sqlite3_bind_double(handle_, index, value) != SQLITE_OK) return last_error();
  return {};
}

Result<void> Statement::bind(int index, std::nullopt_t) {
  if (sqlite3_bind_null(handle_, index) != SQLITE_OK) return last_error();
  return {};
}

Result<std::int64_t> Statement::integer(int column) const {
  // A TEXT value such as '12' fails here instead of being read as 12.
  if (sqlite3_column_type(handle_, column) != SQLITE_INTEGER) return wrong_type(column);
  return static_cast<std::int64_t>(sqlite3_column_int64(handle_, column));
}

Result<std::string> Statement::text(int column) const {
  if (sqlite3_column_type(handle_, column) != SQLITE_TEXT) return wrong_type(column);
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(handle_, column));
  // The byte count is taken after sqlite3_column_text, so embedded NUL bytes are kept.
  return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(handle_, column)));
}

Result<std::optional<std::string>> Statement::optional_text(int column) const {
  if (sqlite3_column_type(handle_, column) == SQLITE_NULL) return std::optional<std::string>();
  auto value = text(column);
  if (!value) return value.error();
  return std::optional<std::string>(std::move(*value));
}

Error Statement::last_error() const { return Error{sqlite3_errmsg(connection_)}; }

// SQLite converts between classes silently, so the wording of this error is the store's own.
Result<double> Statement::real(int column) const {
  const int type = sqlite3_column_type(handle_, column);
  // For example, INTEGER 3 reads as 3.0, while TEXT or NULL fails.
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return wrong_type(column);
  return sqlite3_column_double(handle_, column);
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(handle_, column) == SQLITE_NULL;
}

Error Statement::wrong_type(int column) const {
  // An example message is "Invalid column type Text at index: 0, name: value".
  return Error{std::string("Invalid column type ") +
               storage_class_name(sqlite3_column_type(handle_, column)) + " at index: " +
               std::to_string(column) + ", name: " + sqlite3_column_name(handle_, column)};
}

}  // namespace lumaquill::db

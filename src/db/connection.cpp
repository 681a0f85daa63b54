/*
 * Implements Connection's ownership of a sqlite3 handle, together with open(), which configures
 * each fresh connection. Moving hands the handle over and leaves null behind, so only one object
 * closes it; sqlite3_close_v2 does nothing for a null handle.
 */
#include <sqlite3.h>

#include <string>
#include <utility>

#include "db/db_state.h"

namespace lumaquill::db {

namespace {

constexpr int open_flags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

}  // namespace

Connection::Connection(Connection&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // The current handle is closed before the other's is taken, so it is not lost.
    sqlite3_close_v2(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Connection::~Connection() { sqlite3_close_v2(handle_); }

Result<Connection> open(const std::filesystem::path& file) {
  sqlite3* handle = nullptr;
  const int status = sqlite3_open_v2(file.c_str(), &handle, open_flags, nullptr);
  if (status != SQLITE_OK) {
    // Without a handle (out of memory) SQLite has only the code's generic text.
    std::string message = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(status);
    sqlite3_close_v2(handle);
    return Error{std::move(message)};
  }
  sqlite3_extended_result_codes(handle, 1);
  // Makes statements wait up to busy_wait, 5000 ms, for a file lock held by another connection
  // instead of failing at once.
  sqlite3_busy_timeout(handle, static_cast<int>(busy_wait.count()));
  return Connection(handle);
}

}  // namespace lumaquill::db

#include <sqlite3.h>

#include <string>
#include <utility>

#include "db/db_state.h"

namespace lumaquill::db {

namespace {

constexpr int open_flags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

// The file format: three tables and the default settings row. Run at every start; the IF NOT
// EXISTS / OR IGNORE forms leave an existing file's rows alone.
constexpr const char* schema_batch = R"sql(
CREATE TABLE IF NOT EXISTS words (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    word TEXT NOT NULL,
    meaning TEXT NOT NULL,
    topic TEXT DEFAULT 'general',
    times_shown INTEGER DEFAULT 0,
    last_shown DATETIME,
    created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE IF NOT EXISTS topics (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    topic TEXT UNIQUE,
    is_active BOOLEAN DEFAULT 0
);
CREATE TABLE IF NOT EXISTS settings (
    id INTEGER PRIMARY KEY,
    interval_minutes INTEGER DEFAULT 60,
    is_active BOOLEAN DEFAULT 0
);
INSERT OR IGNORE INTO settings (id, interval_minutes, is_active) VALUES (1, 60, 0);
)sql";

}  // namespace

Connection::Connection(Connection&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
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
  sqlite3_busy_timeout(handle, static_cast<int>(busy_wait.count()));
  return Connection(handle);
}

Result<void> init(Connection& connection) {
  char* message = nullptr;
  if (sqlite3_exec(connection.get(), schema_batch, nullptr, nullptr, &message) != SQLITE_OK) {
    Error error{message != nullptr ? message : sqlite3_errmsg(connection.get())};
    sqlite3_free(message);
    return error;
  }
  return {};
}

}  // namespace lumaquill::db

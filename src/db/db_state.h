#pragma once

#include <filesystem>

#include "poisonable_mutex.h"
#include "result.h"

struct sqlite3;

namespace lumaquill::db {

// Owns the one SQLite connection of the process. Move-only; closes the connection when dropped.
class Connection {
 public:
  explicit Connection(sqlite3* handle) noexcept : handle_(handle) {}
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  sqlite3* get() const noexcept { return handle_; }

 private:
  sqlite3* handle_;
};

// Opens (creating if missing) the database file read-write, with URI names, without SQLite's own
// mutex, with extended result codes and a 5000 ms busy timeout. Fails with SQLite's message.
Result<Connection> open(const std::filesystem::path& file);

// Runs the schema batch: the three tables and the default settings row. Fails with SQLite's
// message; a file that is not a database is left untouched.
Result<void> init(Connection& connection);

// The shared handle to the connection. Held through std::shared_ptr by the managed state and by
// the scheduler thread. Every user locks it for one operation (one or two statements).
class DbState {
 public:
  explicit DbState(Connection connection) : connection_(std::move(connection)) {}

  // Any thread. Fails with "poisoned lock: another task failed inside" once a holder has failed.
  Result<PoisonableMutex<Connection>::Guard> lock() { return connection_.lock(); }

 private:
  PoisonableMutex<Connection> connection_;
};

}  // namespace lumaquill::db

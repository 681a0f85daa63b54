#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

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

// How long one use of the database may wait for it: SQLite's busy timeout on a fresh connection,
// and the whole wait of a database command, counted from its arrival.
inline constexpr std::chrono::milliseconds busy_wait{5000};

// Opens (creating if missing) the database file read-write, with URI names, without SQLite's own
// mutex, with extended result codes and a busy_wait busy timeout. Fails with SQLite's message.
Result<Connection> open(const std::filesystem::path& file);

// The deadline of the database command that the calling thread runs, in scope for the life of
// this object: while it is, DbState::lock() on this thread waits only until then. The thread that
// runs the database commands sets one per command; other threads have none.
class CommandDeadline {
 public:
  explicit CommandDeadline(std::chrono::steady_clock::time_point deadline);
  CommandDeadline(const CommandDeadline&) = delete;
  CommandDeadline& operator=(const CommandDeadline&) = delete;
  ~CommandDeadline();

  // The calling thread's deadline in scope, if any.
  static std::optional<std::chrono::steady_clock::time_point> current();

 private:
  std::optional<std::chrono::steady_clock::time_point> outer_;
};

// The shared handle to the connection. Held through std::shared_ptr by the managed state and by
// the scheduler thread. Every user locks it for one operation (one or two statements).
class DbState {
 public:
  explicit DbState(Connection connection);

  // A handle whose connection is still being opened (at start, off the main thread): lock()
  // waits until provide() hands it over.
  static std::shared_ptr<DbState> opening();

  // Hands over the opened connection, or the error that kept it from opening, which every lock()
  // then fails with. Once, on a handle made by opening(). Any thread.
  void provide(Result<Connection> opened);

  // Any thread. Without a CommandDeadline in scope, waits for the lock as long as it takes, and
  // SQLite then waits up to busy_wait for a file lock another connection holds. With one, both
  // waits together end at the deadline: the lock still held by then fails with SQLite's "database
  // is locked", and so does a statement that finds the file locked when the time is up. Fails
  // with "poisoned lock: another task failed inside" once a holder has failed. While the
  // connection is being opened, waits for it within the same bounds.
  Result<PoisonableMutex<Connection>::Guard> lock();

  // How many threads are inside lock() now, waiting for it. A long job that works in chunks lets
  // them go first: the lock is not fair, and the job would otherwise often take it straight back.
  int waiting() const { return waiting_.load(std::memory_order_relaxed); }

 private:
  struct Opening {};
  explicit DbState(Opening);

  // Waits until the connection is there, within the deadline if one is given.
  Result<void> wait_until_open(std::optional<std::chrono::steady_clock::time_point> deadline);

  PoisonableMutex<Connection> connection_;
  std::atomic<int> waiting_{0};
  std::atomic<bool> open_{true};  // false only while a handle from opening() waits for provide()
  std::mutex opening_mutex_;
  std::condition_variable opened_;
  std::optional<Error> open_failure_;  // written once, before open_ becomes true
};

}  // namespace lumaquill::db

#include "backup/database_copy.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "db/statement.h"

namespace lumaquill::backup {

namespace {

// The copy is a scratch file until it is checked: no journal and no sync while writing, one
// explicit sync at the end, and a small cache so that each step writes its own pages and the
// final step under the lock has little left to write.
constexpr const char* scratch_settings =
    "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = 16;";

struct BackupFinisher {
  void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};
using BackupHandle = std::unique_ptr<sqlite3_backup, BackupFinisher>;

Result<db::Connection> open_with(const std::filesystem::path& file, int flags) {
  sqlite3* handle = nullptr;
  const int status = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
  db::Connection connection(handle);
  if (status != SQLITE_OK) {
    return Error{handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(status)};
  }
  sqlite3_extended_result_codes(handle, 1);
  return connection;
}

Error error_of(db::Connection& connection) { return Error{sqlite3_errmsg(connection.get())}; }

// Flushes the file behind the connection's main database through SQLite's own file object.
Result<void> sync_to_disk(db::Connection& connection) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(connection.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file) !=
          SQLITE_OK ||
      file == nullptr || file->pMethods == nullptr) {
    return Error{"could not reach the backup file to flush it"};
  }
  const int status = file->pMethods->xSync(file, SQLITE_SYNC_FULL);
  if (status != SQLITE_OK) return Error{sqlite3_errstr(status)};
  return {};
}

// One step of the copy under the lock. Finishes the backup object (which must happen under the
// lock, since it detaches from the live connection) when the copy is done or failed.
//
// For a command (a CommandDeadline in scope) every step may wait as long as a database command,
// so a long copy is never cut short by its length, and a step that finds the file still locked
// after that wait fails the copy with SQLite's "database is locked". Without one (the daily
// backups' own thread) a locked file is waited out.
Result<bool> step_locked(db::DbState& live, db::Connection& target, BackupHandle& backup,
                         int pages) {
  const bool for_a_command = db::CommandDeadline::current().has_value();
  std::optional<db::CommandDeadline> step_deadline;
  if (for_a_command) step_deadline.emplace(std::chrono::steady_clock::now() + db::busy_wait);
  auto guard = live.lock();
  if (!guard) return guard.error();
  if (!backup) {
    backup.reset(sqlite3_backup_init(target.get(), "main", (*guard)->get(), "main"));
    if (!backup) return error_of(target);
  }
  const int status = sqlite3_backup_step(backup.get(), pages);
  if (status == SQLITE_OK) return false;
  if ((status == SQLITE_BUSY || status == SQLITE_LOCKED) && !for_a_command) return false;
  backup.reset();  // finish, under the lock
  if (status == SQLITE_DONE) return true;
  return Error{sqlite3_errstr(status)};
}

Result<void> copy_steps(db::DbState& live, db::Connection& target, CopyPace pace) {
  BackupHandle backup;
  for (;;) {
    // Only a poisoned lock leaves the backup object attached here; it is then finished without
    // the lock, which is safe because nobody can use the live connection any more.
    auto done = step_locked(live, target, backup, pace.pages_per_step);
    if (!done) return done.error();
    if (*done) return {};
    std::this_thread::sleep_for(pace.pause);
  }
}

}  // namespace

Result<void> copy_live_database(db::DbState& live, const std::filesystem::path& target,
                                CopyPace pace) {
  const auto copied = [&]() -> Result<void> {
    auto connection = open_with(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!connection) return connection.error();
    if (sqlite3_exec(connection->get(), scratch_settings, nullptr, nullptr, nullptr) != SQLITE_OK) {
      return error_of(*connection);
    }
    if (auto result = copy_steps(live, *connection, pace); !result) return result;
    return sync_to_disk(*connection);
  }();
  if (!copied) {
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
  }
  return copied;
}

Result<void> restore_into(db::Connection& live, const std::filesystem::path& source) {
  auto from = open_with(source, SQLITE_OPEN_READONLY);
  if (!from) return from.error();
  BackupHandle backup(sqlite3_backup_init(live.get(), "main", from->get(), "main"));
  if (!backup) return error_of(live);
  const int status = sqlite3_backup_step(backup.get(), -1);
  backup.reset();
  if (status != SQLITE_DONE) return Error{sqlite3_errstr(status)};
  return {};
}

Result<void> check_integrity(db::Connection& connection, const char* pragma) {
  auto statement = db::Statement::prepare(connection, std::string("PRAGMA ") + pragma);
  if (!statement) return statement.error();
  auto row = statement->step();
  if (!row) return row.error();
  if (!*row) return Error{"no answer from the integrity check"};
  auto verdict = statement->text(0);
  if (!verdict) return verdict.error();
  // SQLite heads its report with "*** in database main ***" on a line of its own; one line reads
  // better inside a longer message.
  if (*verdict != "ok") {
    std::replace(verdict->begin(), verdict->end(), '\n', ' ');
    return Error{*verdict};
  }
  return {};
}

Result<std::int64_t> verified_word_count(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return Error{"missing"};
  auto connection = open_with(file, SQLITE_OPEN_READONLY);
  if (!connection) return connection.error();
  if (auto sound = check_integrity(*connection, "integrity_check"); !sound) return sound.error();
  auto count = db::Statement::prepare(*connection, "SELECT count(*) FROM words");
  if (!count) return count.error();
  auto row = count->step();
  if (!row) return row.error();
  if (!*row) return Error{"no word count"};
  return count->integer(0);
}

}  // namespace lumaquill::backup

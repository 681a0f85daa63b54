#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::backup {

// How the live database is copied: a bounded number of pages per hold of the DbState lock, and
// a pause between holds so that a waiting command takes the lock before the next step.
struct CopyPace {
  int pages_per_step = 64;
  std::chrono::microseconds pause = std::chrono::microseconds(500);
};

// Copies the live database into a new file `target` with SQLite's online backup API, in steps of
// `pace`. The file is flushed to disk before this returns. On any failure the partial file is
// removed and the error names what failed ("database or disk is full" for a full disk). Any
// thread; never holds the lock across a pause.
Result<void> copy_live_database(db::DbState& live, const std::filesystem::path& target,
                                CopyPace pace = {});

// Replaces the whole content of `live` (the caller holds its lock, or it is not shared yet) with
// the database in `source`, in one transaction: on failure `live` is unchanged. The connection
// stays the same object, so every holder of it sees the restored words.
Result<void> restore_into(db::Connection& live, const std::filesystem::path& source);

// Opens `file` read-only, runs PRAGMA integrity_check and counts its words. Fails with "missing"
// for a file that does not exist and with the first problem found for a damaged one.
Result<std::int64_t> verified_word_count(const std::filesystem::path& file);

// PRAGMA quick_check (`pragma` "quick_check") or integrity_check on an open connection: succeeds
// when SQLite reports "ok", fails with the first problem it reports.
Result<void> check_integrity(db::Connection& connection, const char* pragma);

}  // namespace lumaquill::backup

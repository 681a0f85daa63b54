#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "db/db_state.h"
#include "db/statement.h"
#include "fsrs/memory_state.h"
#include "result.h"

namespace lumaquill::memory {

// The stored memory of words: a row per graded word and a log with a row per grade, holding the
// memory from before the grade so the grade can be taken back (tables: memory/memory_schema.h).
// The caller holds the DbState lock. Errors are SQLite's messages. A stored memory that cannot be
// read, or that the model cannot grade from (see fsrs/domain.h), counts as lost: it reads as never
// graded, the next grade replaces it, and an undo never puts it back.

// True when a word with this id exists.
Result<bool> word_exists(db::Connection& connection, std::int64_t word_id);

// The word's memory; a word never graded (or one that does not exist) reads as new.
Result<fsrs::MemoryState> read_memory(db::Connection& connection, std::int64_t word_id);

// Writes the word's memory row, replacing the one it has.
Result<void> write_memory(db::Connection& connection, std::int64_t word_id,
                          const fsrs::MemoryState& memory);

// Adds a row to the grade log, holding the memory from before the grade.
Result<void> log_grade(db::Connection& connection, std::int64_t word_id, fsrs::Grade grade,
                       const fsrs::MemoryState& before, std::int64_t reviewed_at);

// The two writes above with their statements prepared once, for many words in a row (a sync
// replays thousands). Used within one hold of the DbState lock.
class MemoryWrites {
 public:
  static Result<MemoryWrites> prepare(db::Connection& connection);
  Result<void> write_memory(std::int64_t word_id, const fsrs::MemoryState& memory);
  Result<void> log_grade(std::int64_t word_id, fsrs::Grade grade, const fsrs::MemoryState& before,
                         std::int64_t reviewed_at);

 private:
  MemoryWrites(db::Statement memory, db::Statement log)
      : memory_(std::move(memory)), log_(std::move(log)) {}

  db::Statement memory_;
  db::Statement log_;
};

// Stores the memory after a grade and logs the grade with the memory before it, in one
// transaction committed before returning (durable by the connection's journal settings).
Result<void> record_grade(db::Connection& connection, std::int64_t word_id, fsrs::Grade grade,
                          const fsrs::MemoryState& before, const fsrs::MemoryState& after);

// Takes back the word's last grade in one transaction: its log row goes and its memory returns
// to what the row held. The memory after that, or nullopt when the word has no grade to undo.
Result<std::optional<fsrs::MemoryState>> undo_last_grade(db::Connection& connection,
                                                         std::int64_t word_id);

}  // namespace lumaquill::memory

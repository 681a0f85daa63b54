/*
 * Writes memory and review rows straight into SQLite so that a stats test can choose every stored
 * value. seconds_of turns a clock time into whole Unix seconds, the unit the due, last_review and
 * reviewed_at columns hold. MemoryRows first creates the word_memory and word_reviews tables if
 * they are missing, then memory() and review() each insert one row from their arguments.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "db/db_state.h"
#include "test_database.h"

namespace lumaquill::testing {

// duration_cast truncates toward zero, so any fraction of a second is dropped.
inline std::int64_t seconds_of(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// The memory tables with the rows a grader leaves, written directly so that a test chooses every
// value (a stability just under the learned threshold, a due time on a day's first second).
class MemoryRows {
 public:
  // IF NOT EXISTS lets the helper be built over a store where these tables already exist, or more
  // than once.
  explicit MemoryRows(db::Connection& connection) : connection_(connection) {
    execute_sql(connection_,
                "CREATE TABLE IF NOT EXISTS word_memory (word_id INTEGER PRIMARY KEY, "
                "state TEXT NOT NULL, stability REAL NOT NULL, difficulty REAL NOT NULL, "
                "due INTEGER NOT NULL, last_review INTEGER NOT NULL, reps INTEGER NOT NULL, "
                "lapses INTEGER NOT NULL, learning_step INTEGER NOT NULL);"
                "CREATE INDEX IF NOT EXISTS word_memory_due ON word_memory(due);"
                "CREATE TABLE IF NOT EXISTS word_reviews (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                "word_id INTEGER NOT NULL, reviewed_at INTEGER NOT NULL, grade TEXT NOT NULL, "
                "state_before TEXT NOT NULL, prior_stability REAL, prior_difficulty REAL, "
                "prior_due INTEGER, prior_last_review INTEGER, prior_reps INTEGER, "
                "prior_lapses INTEGER, prior_learning_step INTEGER);"
                "CREATE INDEX IF NOT EXISTS word_reviews_time ON word_reviews(reviewed_at);");
  }

  // Fills every column by position, so the value order must follow the CREATE TABLE column order.
  // Difficulty is fixed at 5.0, reps at 1, lapses and learning_step at 0, and last_review is one
  // day before due: due 1'800'000'000 gives 1'799'913'600. std::to_string writes stability with
  // six decimals, so 20.99 becomes 20.990000.
  void memory(std::int64_t word_id, const std::string& state, double stability, std::int64_t due) {
    execute_sql(connection_, "INSERT INTO word_memory VALUES (" + std::to_string(word_id) + ", '" +
                                 state + "', " + std::to_string(stability) + ", 5.0, " +
                                 std::to_string(due) + ", " + std::to_string(due - 86400) +
                                 ", 1, 0, 0)");
  }

  // Sets only the required columns, leaving every prior_* column NULL and letting AUTOINCREMENT
  // assign id.
  void review(std::int64_t word_id, std::int64_t at, const std::string& grade,
              const std::string& state_before = "review") {
    execute_sql(connection_,
                "INSERT INTO word_reviews (word_id, reviewed_at, grade, state_before) VALUES (" +
                    std::to_string(word_id) + ", " + std::to_string(at) + ", '" + grade + "', '" +
                    state_before + "')");
  }

 private:
  db::Connection& connection_;
};

}  // namespace lumaquill::testing

/*
 * Stores word memories and their grade log in SQLite through db::Statement. A memory occupies
 * eight columns in a fixed order. bind_memory and bind_grade write them, and read_state_columns
 * reads them back, turning anything unreadable or outside the model's domain into a fresh
 * MemoryState. record_grade logs the grade and writes the new memory in one transaction.
 * undo_last_grade deletes the latest log row and restores or removes the memory row from it.
 * MemoryWrites keeps both write statements prepared for repeated use, while the free functions
 * prepare one per call.
 */
#include "memory/memory_store.h"

#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "db/statement.h"
#include "db/transaction.h"
#include "fsrs/domain.h"

namespace lumaquill::memory {
namespace {

using fsrs::MemoryState;

// A count read as a 64-bit integer, or nullopt when it does not fit the model's int.
std::optional<int> as_int(const Result<std::int64_t>& value) {
  // A read error and an out-of-range value are treated alike: a stored count of 2147483648 gives
  // nullopt, and so does the whole memory through the check below.
  if (!value || *value < INT_MIN || *value > INT_MAX) return std::nullopt;
  return static_cast<int>(*value);
}

// The memory in the columns from `first` on: state, stability, difficulty, due, last_review,
// reps, lapses, learning_step. A memory that cannot be read, or that the model cannot grade
// from, is lost: the word is new again (a never-graded word's memory, as a log row holds it, is
// new anyway).
MemoryState read_state_columns(const db::Statement& row, int first) {
  auto state_text = row.text(first);
  // State text the model does not know gives nullopt just as a failed read does.
  const auto state = state_text ? fsrs::parse_state(*state_text) : std::nullopt;
  auto stability = row.real(first + 1);
  auto difficulty = row.real(first + 2);
  auto due = row.integer(first + 3);
  auto last_review = row.integer(first + 4);
  const auto reps = as_int(row.integer(first + 5));
  const auto lapses = as_int(row.integer(first + 6));
  const auto learning_step = as_int(row.integer(first + 7));
  if (!state || !stability || !difficulty || !due || !last_review || !reps || !lapses ||
      !learning_step) {
    return MemoryState{};
  }
  const MemoryState memory{*state,       *stability, *difficulty, *due,
                           *last_review, *reps,      *lapses,     *learning_step};
  // Columns that all read can still hold values the model cannot grade from, so they are checked
  // against its domain as well.
  return fsrs::is_within_domain(memory) ? memory : MemoryState{};
}

}  // namespace

namespace {

// OR REPLACE on the word_id key overwrites a word's existing row instead of failing on it.
constexpr std::string_view write_memory_sql =
    "INSERT OR REPLACE INTO word_memory (word_id, state, stability, difficulty, due, last_review, "
    "reps, lapses, learning_step) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
constexpr std::string_view log_grade_sql =
    "INSERT INTO word_reviews (word_id, reviewed_at, grade, state_before, prior_stability, "
    "prior_difficulty, prior_due, prior_last_review, prior_reps, prior_lapses, "
    "prior_learning_step) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";

Result<void> bind_memory(db::Statement& statement, std::int64_t word_id,
                         const MemoryState& memory) {
  // The last_review column is NOT NULL, so a memory without a last review stores its due time
  // there.
  return db::bind_all(statement, word_id, fsrs::state_name(memory.state), memory.stability,
                      memory.difficulty, memory.due, memory.last_review.value_or(memory.due),
                      std::int64_t{memory.reps}, std::int64_t{memory.lapses},
                      std::int64_t{memory.learning_step});
}

Result<void> bind_grade(db::Statement& statement, std::int64_t word_id, fsrs::Grade grade,
                        const MemoryState& before, std::int64_t reviewed_at) {
  const auto grade_text = fsrs::grade_name(grade);
  const auto state_before = fsrs::state_name(before.state);
  // A new word has no prior memory worth keeping, so its seven prior columns are logged as NULL.
  if (before.state == fsrs::State::new_word) {
    return db::bind_all(statement, word_id, reviewed_at, grade_text, state_before, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt);
  }
  return db::bind_all(statement, word_id, reviewed_at, grade_text, state_before, before.stability,
                      before.difficulty, before.due, before.last_review.value_or(before.due),
                      std::int64_t{before.reps}, std::int64_t{before.lapses},
                      std::int64_t{before.learning_step});
}

// Runs a statement bound by `bind` and makes it ready again.
template <typename Bind>
Result<void> bound_run(db::Statement& statement, Bind&& bind) {
  // Resetting after a successful run lets MemoryWrites bind and run the same statement again for
  // the next word.
  if (auto bound = bind(statement); !bound) return bound;
  if (auto done = statement.run(); !done) return done;
  return statement.reset();
}

}  // namespace

Result<void> write_memory(db::Connection& connection, std::int64_t word_id,
                          const MemoryState& memory) {
  // This statement is prepared anew on each call; MemoryWrites avoids that for long runs.
  auto statement = db::Statement::prepare(connection, write_memory_sql);
  if (!statement) return statement.error();
  return bound_run(*statement, [&](db::Statement& s) { return bind_memory(s, word_id, memory); });
}

Result<void> log_grade(db::Connection& connection, std::int64_t word_id, fsrs::Grade grade,
                       const MemoryState& before, std::int64_t reviewed_at) {
  auto statement = db::Statement::prepare(connection, log_grade_sql);
  if (!statement) return statement.error();
  return bound_run(*statement, [&](db::Statement& s) {
    return bind_grade(s, word_id, grade, before, reviewed_at);
  });
}

// Both statements are prepared up front, and a failure of either fails the whole prepare.
Result<MemoryWrites> MemoryWrites::prepare(db::Connection& connection) {
  auto memory = db::Statement::prepare(connection, write_memory_sql);
  if (!memory) return memory.error();
  auto log = db::Statement::prepare(connection, log_grade_sql);
  if (!log) return log.error();
  return MemoryWrites(std::move(*memory), std::move(*log));
}

Result<void> MemoryWrites::write_memory(std::int64_t word_id, const MemoryState& memory) {
  return bound_run(memory_, [&](db::Statement& s) { return bind_memory(s, word_id, memory); });
}

Result<void> MemoryWrites::log_grade(std::int64_t word_id, fsrs::Grade grade,
                                     const MemoryState& before, std::int64_t reviewed_at) {
  return bound_run(log_, [&](db::Statement& s) {
    return bind_grade(s, word_id, grade, before, reviewed_at);
  });
}

Result<bool> word_exists(db::Connection& connection, std::int64_t word_id) {
  auto statement = db::prepare_bound(connection, "SELECT 1 FROM words WHERE id = ?1", word_id);
  if (!statement) return statement.error();
  // step() reports whether the query produced a row, which is the existence answer.
  return statement->step();
}

Result<MemoryState> read_memory(db::Connection& connection, std::int64_t word_id) {
  auto row = db::prepare_bound(connection,
                               "SELECT state, stability, difficulty, due, last_review, reps, "
                               "lapses, learning_step FROM word_memory WHERE word_id = ?1",
                               word_id);
  if (!row) return row.error();
  auto found = row->step();
  if (!found) return found.error();
  // No row means never graded. This does not check that the word exists, so a missing word also
  // reads as new.
  if (!*found) return MemoryState{};
  return read_state_columns(*row, 0);
}

Result<void> record_grade(db::Connection& connection, std::int64_t word_id, fsrs::Grade grade,
                          const MemoryState& before, const MemoryState& after) {
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return transaction.error();
  // The log row is dated by the new memory's last review, or by its due time when it has none.
  const std::int64_t reviewed_at = after.last_review.value_or(after.due);
  // The log row and the memory row are written inside the same transaction and committed together
  // only after both succeed.
  if (auto logged = log_grade(connection, word_id, grade, before, reviewed_at); !logged) {
    return logged;
  }
  if (auto written = write_memory(connection, word_id, after); !written) return written;
  return transaction->commit();
}

Result<std::optional<MemoryState>> undo_last_grade(db::Connection& connection,
                                                   std::int64_t word_id) {
  using Undone = std::optional<MemoryState>;
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return transaction.error();
  auto last = db::prepare_bound(connection,
                                "SELECT id, state_before, prior_stability, prior_difficulty, "
                                "prior_due, prior_last_review, prior_reps, prior_lapses, "
                                "prior_learning_step FROM word_reviews WHERE word_id = ?1 "
                                "ORDER BY id DESC LIMIT 1",
                                word_id);
  if (!last) return last.error();
  auto found = last->step();
  if (!found) return found.error();
  // With no log row there is nothing to undo: nullopt is returned and nothing is deleted or
  // committed.
  if (!*found) return Undone();

  auto review_id = last->integer(0);
  if (!review_id) return review_id.error();
  // A memory that was lost before this grade stays lost: what the row holds is never put back
  // unless the model can grade from it.
  const MemoryState restored = read_state_columns(*last, 1);

  if (auto removed = db::execute(connection, "DELETE FROM word_reviews WHERE id = ?1", *review_id);
      !removed) {
    return removed.error();
  }
  // Restoring a new memory deletes the row rather than storing it, so the word reads as never
  // graded again.
  auto put_back =
      restored.state == fsrs::State::new_word
          ? db::execute(connection, "DELETE FROM word_memory WHERE word_id = ?1", word_id)
          : write_memory(connection, word_id, restored);
  if (!put_back) return put_back.error();
  if (auto committed = transaction->commit(); !committed) return committed.error();
  return Undone(restored);
}

}  // namespace lumaquill::memory

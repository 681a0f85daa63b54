#pragma once

#include <chrono>

#include "db/db_state.h"
#include "db/transaction.h"
#include "result.h"

namespace lumaquill::sync {

// How long one hold of the database by the sync may last, its transaction's commit included:
// well under the 50 ms in which reminders and commands must get their turn.
inline constexpr std::chrono::milliseconds chunk_budget{30};

// The clock of one chunk, started once it has the lock.
class Chunk {
 public:
  // A chunk that ends in a commit. With a rollback journal the commit waits for four syncs of
  // the disk (from a few ms to tens of ms on a busy one), all under the lock: the work gets what
  // recent commits leave of the budget, and never less than a third of it, so the job still moves.
  static Chunk writing();
  // A chunk that only reads: the whole budget is its work.
  static Chunk reading();

  // True once the chunk's work has used its share; checked between rows.
  bool spent() const { return std::chrono::steady_clock::now() - start_ >= work_; }

 private:
  explicit Chunk(std::chrono::steady_clock::duration work)
      : start_(std::chrono::steady_clock::now()), work_(work) {}

  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::duration work_;
};

// Called by in_chunks with how long a chunk's commit took: the next chunks leave it that long.
void note_commit(std::chrono::steady_clock::duration took);

// Called before each chunk, with the lock released: the lock is not fair, and a job that took it
// again at once would keep a waiting command or reminder out for the whole sync. Returns once no
// other thread waits for the lock (at once if none does). A woken thread can wait for a processor
// for tens of ms on a busy computer, so the wait ends only after ten budgets: a safety net.
void let_others_in(const db::DbState& db);

// Runs `step(connection, chunk)` in one transaction under one hold of the lock, again and again
// while it reports that more is left.
template <typename Step>
Result<void> in_chunks(db::DbState& db, Step&& step) {
  for (;;) {
    let_others_in(db);
    auto guard = db.lock();
    if (!guard) return guard.error();
    const Chunk chunk = Chunk::writing();
    auto transaction = db::Transaction::begin(**guard);
    if (!transaction) return transaction.error();
    Result<bool> more = step(**guard, chunk);
    if (!more) return more.error();
    const auto committing = std::chrono::steady_clock::now();
    if (auto committed = transaction->commit(); !committed) return committed;
    note_commit(std::chrono::steady_clock::now() - committing);
    if (!*more) return {};
  }
}

}  // namespace lumaquill::sync

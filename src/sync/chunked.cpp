#include "sync/chunked.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace lumaquill::sync {
namespace {

using Clock = std::chrono::steady_clock;

// How long a commit is expected to take: a running mean of the recent ones (the last counts for a
// quarter), as the disk's pace changes with what else writes to it; half the budget until one is
// timed. Shared by every job of the process: they commit to the same disk.
std::atomic<Clock::rep> expected_commit{Clock::duration(chunk_budget / 2).count()};

}  // namespace

Chunk Chunk::writing() {
  const Clock::duration commit{expected_commit.load(std::memory_order_relaxed)};
  return Chunk(std::max<Clock::duration>(chunk_budget - commit, chunk_budget / 3));
}

Chunk Chunk::reading() { return Chunk(chunk_budget); }

void note_commit(Clock::duration took) {
  const Clock::rep before = expected_commit.load(std::memory_order_relaxed);
  expected_commit.store(before + (took.count() - before) / 4, std::memory_order_relaxed);
}

void let_others_in(const db::DbState& db) {
  const auto until = Clock::now() + 10 * chunk_budget;
  while (db.waiting() > 0 && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

}  // namespace lumaquill::sync

#pragma once

#include <chrono>
#include <thread>

namespace lumaquill::sync {

// How long one transaction of the sync may hold the database: well under the 50 ms in which
// reminders and commands must get their turn, with room for the commit.
inline constexpr std::chrono::milliseconds chunk_budget{20};

// True once the chunk begun at `start` has used its budget; checked between rows.
inline bool chunk_spent(std::chrono::steady_clock::time_point start) {
  return std::chrono::steady_clock::now() - start >= chunk_budget;
}

// Called between chunks, with the lock released: the lock is not fair, and a thread that takes it
// again at once would keep a waiting command or reminder out for the whole sync.
inline void let_others_in() { std::this_thread::sleep_for(std::chrono::microseconds(500)); }

}  // namespace lumaquill::sync

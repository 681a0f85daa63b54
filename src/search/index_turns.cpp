#include "search/index_turns.h"

#include <chrono>
#include <thread>

#include "commands/locked.h"
#include "search/search_index.h"

namespace lumaquill::search {

Result<void> catch_up_in_turns(db::DbState& db, const std::function<void()>& between_turns) {
  for (;;) {
    auto waiting =
        commands::with_connection(db, [](db::Connection& connection) { return fold_some(connection); });
    if (!waiting) return waiting.error();
    if (!*waiting) return {};
    between_turns();
    // A thread already waiting for the lock would seldom get it if this one took it straight
    // back: a mutex hands itself to whoever asks first once free, not to the longest waiter.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace lumaquill::search

#include "search/index_turns.h"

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
  }
}

}  // namespace lumaquill::search

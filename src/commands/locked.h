#pragma once

#include <utility>

#include "db/db_state.h"

namespace lumaquill::commands {

// Runs `operation` on the connection under one hold of the DbState lock and returns its result;
// a poisoned lock, or one not had by the command's deadline (see DbState::lock), fails with its
// message and `operation` does not run.
template <typename Operation>
auto with_connection(db::DbState& db, Operation&& operation)
    -> decltype(operation(std::declval<db::Connection&>())) {
  auto guard = db.lock();
  if (!guard) return guard.error();
  return std::forward<Operation>(operation)(**guard);
}

}  // namespace lumaquill::commands

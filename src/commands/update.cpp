/*
 * Reads the pending update under UpdateState's lock and returns a copy, or the lock's error.
 */
#include "commands/account.h"

namespace lumaquill::commands {

Result<std::optional<api::AppConfigs>> get_pending_update(UpdateState& updates) {
  auto pending = updates.lock();
  if (!pending) return pending.error();
  return **pending;
}

}  // namespace lumaquill::commands

#pragma once

#include <functional>

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::backup {

// What a module that keeps records of its own beside the words does when a restore replaces the
// content (sync: the restore becomes this computer's change); the root wires it, so this module
// knows none of them. Both run under the restore's one hold of the DbState lock: `keep` before
// the content is replaced, `adopt` once the schema step brought the restored content up to date.
// A failed `keep` leaves the content as it was; a failed `adopt` puts back the content from
// before the restore. Empty members do nothing.
struct RestoreHook {
  std::function<Result<void>(db::Connection& connection)> keep;
  std::function<Result<void>(db::Connection& connection)> adopt;
};

}  // namespace lumaquill::backup

#pragma once

#include "commands/command_row.h"

namespace lumaquill::sync {

// get_sync_options, update_sync_options, sync_now and get_sync_status, over the SyncService in
// the shared state. The ones that reach the target or the credential store run on the task
// runtime.
commands::CommandTable sync_commands();

}  // namespace lumaquill::sync

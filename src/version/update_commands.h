#pragma once

#include "commands/command_row.h"

namespace lumaquill::version {

// get_pending_update, on the main thread: the update that this run's check found, or null.
commands::CommandTable update_commands();

}  // namespace lumaquill::version

#pragma once

#include "commands/command_row.h"

namespace lumaquill::autostart {

// get_autostart → {"enabled": bool}; set_autostart {"enabled": bool} → null. Both need an
// AutostartEntry in the managed state.
commands::CommandTable autostart_commands();

}  // namespace lumaquill::autostart

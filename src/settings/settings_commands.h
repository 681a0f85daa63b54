#pragma once

#include "commands/command_row.h"

namespace lumaquill::settings {

// The settings commands, on the database queue (see settings.h):
// - get_settings: the settings record.
// - update_settings {intervalMinutes, isActive}: null; wakes the reminders through the
//   reminders::OptionsChanged in the shared state.
commands::CommandTable settings_commands();

}  // namespace lumaquill::settings

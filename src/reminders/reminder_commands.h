#pragma once

#include "commands/command_row.h"

namespace lumaquill::reminders {

// get_reminder_options, update_reminder_options and show_word_now; all run on the main thread.
commands::CommandTable reminder_commands();

}  // namespace lumaquill::reminders

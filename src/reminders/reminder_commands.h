#pragma once

#include "commands/command_row.h"

namespace lumaquill::reminders {

// The reminder options' commands; all run on the main thread and take the DbState lock for one
// operation at a time.
// - get_reminder_options: {"mode", "pick", "quiet_hours": null | {"start", "end"}}.
// - update_reminder_options {mode, pick, quietHours}: all three required; refused with an argument
//   error naming the key, nothing written and no wake-up; on success OptionsChanged (the
//   scheduler's wake-up in the app) is told before the lock is released. Answers null.
// - show_word_now: picks, counts and shows a word by the options at once, ignoring the on/off
//   setting and quiet hours, without waking the scheduler. Answers the Word as picked (before
//   its count), or null, and shows nothing, when no word is eligible.
commands::CommandTable reminder_commands();

}  // namespace lumaquill::reminders

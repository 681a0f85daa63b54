#pragma once

#include "commands/command_row.h"

namespace lumaquill::quick_add {

// - take_add_word_request: {"word": text} for the word a `--add-word` start asked for, handed out
//   once ("" when it found no text), or null when none waits. The page asks when it loads and
//   when the event "add-word-requested" comes.
commands::CommandTable quick_add_commands();

}  // namespace lumaquill::quick_add

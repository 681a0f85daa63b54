#pragma once

#include "commands/command_row.h"

namespace lumaquill::transfer {

// import_words {rows:[{word,meaning,topic}]} -> {added, skipped}, and
// export_words {topicId: number|null} -> [Word]. Both run on the task runtime: a large list
// holds the store for a while.
commands::CommandTable transfer_commands();

}  // namespace lumaquill::transfer

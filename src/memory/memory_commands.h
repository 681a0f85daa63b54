#pragma once

#include "commands/command_row.h"

namespace lumaquill::memory {

// The memory commands; all run on the database queue and take the DbState lock for one
// operation. `now` is the shared clock::Clock's reading. Each answers a Memory record (see
// memory/word_memory.h) and fails with "no word with id N" for a missing word. Argument errors name
// the key; a refused call stores nothing.
// - grade_word {id, grade: "again"|"hard"|"good"|"easy", at: null | "YYYY-MM-DDTHH:MM:SSZ"}: the
//   memory after the grade, stored at once. `at` null is now; refused more than a minute in the
//   future or before the word's last review ("reviews must be in time order").
// - get_word_memory {id}: the stored memory, state "new" for a word never graded.
// - preview_grades {id, at}: {again, hard, good, easy}, what each grade would give; stores
//   nothing. `at` as for grade_word, except that it may lie in the future.
// - undo_grade {id}: takes back the last grade; "nothing to undo for word N" without one.
commands::CommandTable memory_commands();

}  // namespace lumaquill::memory

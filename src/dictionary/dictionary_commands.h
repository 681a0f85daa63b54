#pragma once

#include "commands/command_row.h"

namespace lumaquill::dictionary {

// The dictionary look-up's commands.
// - get_lookup_options: {"server": "host:port", "database"}, the defaults until saved.
// - update_lookup_options {server, database}: both required; a malformed value is refused with an
//   argument error naming its key and nothing is written. Answers null.
// - lookup_word {word}: the definitions of the word (trimmed) from the saved server and database,
//   each {"dictionary", "title", "definition"}, in the server's order, at most 20; [] for a blank
//   word or one no dictionary knows. Runs on a worker: the database lock is held only to read
//   the options, never while the server is asked.
// - list_dictionaries {server}: the databases of the given server (saved or not, so Settings can
//   try one before saving it): {"dictionaries": the first 1,000, each {"dictionary", "title"},
//   "left_out": how many more the server listed}.
// The two that ask a server take their time limits from the shared Limits; their server errors
// are the client's sentences (see dict_client.h).
commands::CommandTable dictionary_commands();

}  // namespace lumaquill::dictionary

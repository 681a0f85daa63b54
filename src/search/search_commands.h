#pragma once

#include "commands/command_row.h"

namespace lumaquill::search {

// The search's command, run on the database queue:
// - search_words {query, limit}: `query` text of at most 256 characters and 16 words (as
//   query_phrases() counts them), `limit` null (50) or an integer from 1 to 500, else refused
//   with an argument error naming the key. Answers the Word records found (see
//   search_words.h), best first; [] for a query that is blank or only punctuation.
commands::CommandTable search_commands();

}  // namespace lumaquill::search

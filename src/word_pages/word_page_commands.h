#pragma once

#include "commands/command_row.h"

namespace lumaquill::word_pages {

// get_words_page: a part of a topic's word list, on the database queue. Its `params` are
// get_words' own plus `offset` (an integer, 0 or more) and `limit` (1 to 1000); its `search`
// finds `%` and `_` literally. Shared state: DbState.
commands::CommandTable word_page_commands();

}  // namespace lumaquill::word_pages

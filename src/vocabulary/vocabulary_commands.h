#pragma once

#include "commands/command_row.h"

namespace lumaquill::vocabulary {

// The word and topic commands; all run on the database queue (see vocabulary.h):
// - get_words {params: {topicId, sortField, sortDirection, search?}}: the topic's words.
// - add_word {word, meaning, topic}, update_word {id, word, meaning}, delete_word {id}: null.
// - get_topics: every topic; toggle_topic {topic}: the topic's new is_active.
commands::CommandTable vocabulary_commands();

}  // namespace lumaquill::vocabulary

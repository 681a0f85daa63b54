#pragma once

#include "commands/command_row.h"

namespace lumaquill::review {

// The review page's commands, on the database queue; the time of a call is the shared
// clock::Clock's. Argument errors name the key; a refused call stores nothing.
// - get_review_queue {allTopics: bool, newLimit: 0..1000}: the ReviewQueue record
//   (review/review_queue.h) at the time of the call, over the switched-on topics or all of them.
// - get_review_options: {"new_words_per_session"}, 20 until saved.
// - update_review_options {newWordsPerSession: 0..1000}: answers null.
commands::CommandTable review_commands();

}  // namespace lumaquill::review

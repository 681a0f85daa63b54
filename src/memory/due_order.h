#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "db/db_state.h"
#include "models/word.h"
#include "result.h"

namespace lumaquill::memory {

// Whether words graded but not yet due come last in the order (reminders, which come at every
// interval) or are left out (a review of what is due).
enum class NotYetDue { last, left_out };

// Which topics' words are in the order: the switched-on ones (reminders, and a review by default)
// or every topic (a review the user widened).
enum class TopicScope { switched_on, all };

// Words of the switched-on topics in due order at `now` (UTC seconds): first the graded words
// whose due time has passed, lowest predicted recall first (the highest elapsed time since the
// last review per day of stability), ties by id; then the words never graded, oldest first
// (created_at, then id); then, with NotYetDue::last, the other graded words, due soonest first.
// At most `limit` words when given. The caller holds the DbState lock; errors are SQLite's.
// TopicScope::all takes the words of every topic instead.
Result<std::vector<models::Word>> words_in_due_order(db::Connection& connection, std::int64_t now,
                                                     NotYetDue not_yet_due,
                                                     std::optional<std::int64_t> limit,
                                                     TopicScope scope = TopicScope::switched_on);

// Where the due order stands at `now` over `scope`'s topics: how many graded words are due, how
// many words were never graded, and when the first graded word that is not due yet falls due (UTC
// seconds). The caller holds the DbState lock; errors are SQLite's.
struct DueCounts {
  std::int64_t due = 0;
  std::int64_t new_words = 0;
  std::optional<std::int64_t> next_due;
};
Result<DueCounts> count_due(db::Connection& connection, std::int64_t now, TopicScope scope);

}  // namespace lumaquill::memory

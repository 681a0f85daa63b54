#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "db/db_state.h"
#include "memory/due_order.h"
#include "models/word.h"
#include "result.h"

namespace lumaquill::review {

// Where a review session stands: the word to review next, how many graded words are due and how
// many words were never graded (in the session's topics), and when the next graded word that is
// not due yet falls due (UTC seconds).
struct ReviewQueue {
  std::optional<models::Word> word;
  std::int64_t due = 0;
  std::int64_t new_words = 0;
  std::optional<std::int64_t> next_due;
};

// {"word": Word | null, "due", "new", "next_due": null | "YYYY-MM-DDTHH:MM:SSZ"} in this order.
nlohmann::ordered_json to_json(const ReviewQueue& queue);

// The queue at `now` over `scope`'s topics: `word` is the first in due order among the due words
// and at most `new_limit` new words (none when nothing is due and `new_limit` is 0). One read
// transaction. The caller holds the DbState lock; errors are SQLite's.
Result<ReviewQueue> read_review_queue(db::Connection& connection, std::int64_t now,
                                      memory::TopicScope scope, std::int64_t new_limit);

}  // namespace lumaquill::review

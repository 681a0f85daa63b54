/*
 * Builds the review queue inside one read transaction, so the counts and the head word come from
 * the same snapshot. One SQL pass counts due words and never-graded words and finds the earliest
 * future due time. The due-order module supplies the head word only when one can exist. to_json
 * renders the result in the page's field order.
 */
#include "review/review_queue.h"

#include <string>

#include "db/statement.h"
#include "db/transaction.h"
#include "memory/utc_time.h"
#include "stats/memory_sources.h"

namespace lumaquill::review {
namespace {

// ?1 now, ?2 whether words of topics switched off count (1) or not (0).
constexpr std::string_view counts_query =
    "SELECT COALESCE(SUM(m.due <= ?1), 0), COUNT(*) - COUNT(m.word_id),\n"
    "       MIN(CASE WHEN m.due > ?1 THEN m.due END)\n"
    "FROM words w\n"
    "JOIN topics t ON w.topic = t.topic\n"
    "LEFT JOIN memory m ON m.word_id = w.id\n"
    "WHERE t.is_active = 1 OR ?2 = 1";

// A word with no memory row has m.word_id null after the LEFT JOIN, so COUNT(*) minus
// COUNT(m.word_id) counts the new words. SUM over no rows is null, hence the COALESCE to 0.
Result<ReviewQueue> read_counts(db::Connection& connection, std::int64_t now,
                                memory::TopicScope scope) {
  auto statement =
      db::prepare_bound(connection, std::string(stats::memory_sources) + std::string(counts_query),
                        now, std::int64_t{scope == memory::TopicScope::all ? 1 : 0});
  if (!statement) return statement.error();
  auto row = statement->step();
  if (!row) return row.error();
  auto due = statement->integer(0);
  if (!due) return due.error();
  auto new_words = statement->integer(1);
  if (!new_words) return new_words.error();
  ReviewQueue queue{std::nullopt, *due, *new_words, std::nullopt};
  // MIN over no not-yet-due rows is null, so next_due stays unset when nothing is scheduled later.
  if (!statement->is_null(2)) {
    auto next_due = statement->integer(2);
    if (!next_due) return next_due.error();
    queue.next_due = *next_due;
  }
  return queue;
}

}  // namespace

nlohmann::ordered_json to_json(const ReviewQueue& queue) {
  return {
      {"word", queue.word ? models::to_json(*queue.word) : nlohmann::ordered_json(nullptr)},
      {"due", queue.due},
      {"new", queue.new_words},
      {"next_due", queue.next_due ? nlohmann::ordered_json(memory::format_utc_time(*queue.next_due))
                                  : nlohmann::ordered_json(nullptr)}};
}

Result<ReviewQueue> read_review_queue(db::Connection& connection, std::int64_t now,
                                      memory::TopicScope scope, std::int64_t new_limit) {
  auto transaction = db::ReadTransaction::begin(connection);
  if (!transaction) return transaction.error();
  auto queue = read_counts(connection, now, scope);
  if (!queue) return queue;
  // Due words come first in the order, so the head is a new word only when nothing is due.
  if (queue->due == 0 && (queue->new_words == 0 || new_limit == 0)) return queue;
  // Limit 1 with NotYetDue::left_out fetches only the head. new_limit is not passed here, because
  // it decided only the early return above.
  auto head = memory::words_in_due_order(connection, now, memory::NotYetDue::left_out, 1, scope);
  if (!head) return head.error();
  if (!head->empty()) queue->word = std::move(head->front());
  return queue;
}

}  // namespace lumaquill::review

#include "review/review_queue.h"

#include <utility>

#include "clock/utc_time.h"
#include "db/transaction.h"

namespace lumaquill::review {

nlohmann::ordered_json to_json(const ReviewQueue& queue) {
  return {
      {"word", queue.word ? models::to_json(*queue.word) : nlohmann::ordered_json(nullptr)},
      {"due", queue.due},
      {"new", queue.new_words},
      {"next_due", queue.next_due ? nlohmann::ordered_json(clock::format_utc_time(*queue.next_due))
                                  : nlohmann::ordered_json(nullptr)}};
}

Result<ReviewQueue> read_review_queue(db::Connection& connection, std::int64_t now,
                                      memory::TopicScope scope, std::int64_t new_limit) {
  auto transaction = db::ReadTransaction::begin(connection);
  if (!transaction) return transaction.error();
  auto counts = memory::count_due(connection, now, scope);
  if (!counts) return counts.error();
  ReviewQueue queue{std::nullopt, counts->due, counts->new_words, counts->next_due};
  // Due words come first in the order, so the head is a new word only when nothing is due.
  if (queue.due == 0 && (queue.new_words == 0 || new_limit == 0)) return queue;
  auto head = memory::words_in_due_order(connection, now, memory::NotYetDue::left_out, 1, scope);
  if (!head) return head.error();
  if (!head->empty()) queue.word = std::move(head->front());
  return queue;
}

}  // namespace lumaquill::review

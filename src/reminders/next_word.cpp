#include "reminders/next_word.h"

#include "db/statement.h"
#include "db/word_rows.h"
#include "db/words.h"
#include "memory/due_order.h"
#include "reminders/previous_reminder.h"

namespace lumaquill::reminders {
namespace {

Result<std::optional<models::Word>> least_shown_word(db::Connection& connection) {
  auto statement = db::Statement::prepare(
      connection,
      "WITH eligible AS (\n"
      "    SELECT w.id, w.word, w.meaning, w.topic, w.times_shown, w.last_shown, w.created_at\n"
      "    FROM words w\n"
      "    JOIN topics t ON w.topic = t.topic\n"
      "    WHERE t.is_active = 1\n"
      ")\n"
      "SELECT * FROM eligible\n"
      "WHERE times_shown = (SELECT MIN(times_shown) FROM eligible)\n"
      "ORDER BY RANDOM()\n"
      "LIMIT 1");
  if (!statement) return statement.error();
  return db::read_first_word(*statement);
}

// The first word in due order, or the second when the first was the previous reminder's, so an
// unanswered word does not come back to back.
Result<std::optional<models::Word>> due_word(db::Connection& connection, std::int64_t now) {
  auto previous = read_previous_reminder(connection);
  if (!previous) return previous.error();
  auto candidates = memory::words_in_due_order(connection, now, memory::NotYetDue::last, 2);
  if (!candidates) return candidates.error();
  if (candidates->empty()) return std::optional<models::Word>();
  const bool repeat = candidates->front().id == *previous && candidates->size() > 1;
  models::Word word = (*candidates)[repeat ? 1 : 0];
  // Like the count: failing to note it must not cost the user the reminder.
  static_cast<void>(write_previous_reminder(connection, word.id));
  return std::optional<models::Word>(std::move(word));
}

Result<std::optional<models::Word>> pick_word(db::Connection& connection, Pick pick,
                                              std::int64_t now) {
  switch (pick) {
    case Pick::balanced:
      return least_shown_word(connection);
    case Pick::due:
      return due_word(connection, now);
    case Pick::uniform:
      break;
  }
  return db::get_random_word(connection);
}

}  // namespace

Result<std::optional<models::Word>> take_next_word(db::Connection& connection, Pick pick,
                                                   std::int64_t now) {
  auto word = pick_word(connection, pick, now);
  if (word && word->has_value()) {
    // A failed count must not cost the user the reminder.
    static_cast<void>(db::update_word_shown(connection, (*word)->id));
  }
  return word;
}

}  // namespace lumaquill::reminders

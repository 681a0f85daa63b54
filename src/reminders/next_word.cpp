#include "reminders/next_word.h"

#include "db/statement.h"
#include "db/word_rows.h"
#include "db/words.h"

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

}  // namespace

Result<std::optional<models::Word>> take_next_word(db::Connection& connection, Pick pick) {
  auto word =
      pick == Pick::balanced ? least_shown_word(connection) : db::get_random_word(connection);
  if (word && word->has_value()) {
    // A failed count must not cost the user the reminder.
    static_cast<void>(db::update_word_shown(connection, (*word)->id));
  }
  return word;
}

}  // namespace lumaquill::reminders

/*
 * Picks a random word from the active topics and records that a word was shown.
 */
#include "db/statement.h"
#include "db/word_rows.h"
#include "db/words.h"

namespace lumaquill::db {

Result<std::optional<models::Word>> get_random_word(Connection& connection) {
  // The columns follow read_first_word's layout; when no word belongs to an active topic, the
  // result is nullopt.
  auto statement = Statement::prepare(
      connection,
      "SELECT w.id, w.word, w.meaning, w.topic, w.times_shown, w.last_shown, w.created_at\n"
      "FROM words w\n"
      "JOIN topics t ON w.topic = t.topic\n"
      "WHERE t.is_active = 1\n"
      "ORDER BY RANDOM()\n"
      "LIMIT 1");
  if (!statement) return statement.error();
  return read_first_word(*statement);
}

Result<void> update_word_shown(Connection& connection, std::int64_t id) {
  // An id with no row changes nothing and still succeeds.
  return execute(connection,
                 "UPDATE words SET times_shown = times_shown + 1, last_shown = CURRENT_TIMESTAMP "
                 "WHERE id = ?1",
                 id);
}

}  // namespace lumaquill::db

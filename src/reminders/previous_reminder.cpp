#include "reminders/previous_reminder.h"

#include "db/statement.h"

namespace lumaquill::reminders {

Result<std::optional<std::int64_t>> read_previous_reminder(db::Connection& connection) {
  using Previous = std::optional<std::int64_t>;
  auto found = db::table_exists(connection, "reminder_previous_word");
  if (!found) return found.error();
  if (!*found) return Previous();
  auto statement =
      db::Statement::prepare(connection, "SELECT word_id FROM reminder_previous_word WHERE id = 1");
  if (!statement) return statement.error();
  auto row = statement->step();
  if (!row) return row.error();
  if (!*row) return Previous();
  auto word_id = statement->integer(0);
  if (!word_id) return word_id.error();
  return Previous(*word_id);
}

Result<void> write_previous_reminder(db::Connection& connection, std::int64_t word_id) {
  auto create = db::Statement::prepare(connection,
                                       "CREATE TABLE IF NOT EXISTS reminder_previous_word (\n"
                                       "    id INTEGER PRIMARY KEY,\n"
                                       "    word_id INTEGER NOT NULL\n"
                                       ")");
  if (!create) return create.error();
  if (auto created = create->run(); !created) return created;
  return db::execute(connection,
                     "INSERT OR REPLACE INTO reminder_previous_word (id, word_id) VALUES (1, ?1)",
                     word_id);
}

}  // namespace lumaquill::reminders

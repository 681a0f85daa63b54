#include "review/review_options.h"

#include "db/statement.h"

namespace lumaquill::review {

Result<std::int64_t> read_new_words_per_session(db::Connection& connection) {
  auto found = db::table_exists(connection, "review_options");
  if (!found) return found.error();
  if (!*found) return default_new_words_per_session;

  auto statement = db::Statement::prepare(
      connection, "SELECT new_words_per_session FROM review_options WHERE id = 1");
  if (!statement) return statement.error();
  auto row = statement->step();
  if (!row) return row.error();
  if (!*row) return default_new_words_per_session;
  auto count = statement->integer(0);
  if (!count) return count.error();
  if (*count < 0 || *count > max_new_words_per_session) {
    return Error{"stored review options are not valid"};
  }
  return *count;
}

Result<void> write_new_words_per_session(db::Connection& connection, std::int64_t count) {
  auto create = db::Statement::prepare(connection,
                                       "CREATE TABLE IF NOT EXISTS review_options (\n"
                                       "    id INTEGER PRIMARY KEY,\n"
                                       "    new_words_per_session INTEGER NOT NULL\n"
                                       ")");
  if (!create) return create.error();
  if (auto created = create->run(); !created) return created;
  return db::execute(connection,
                     "INSERT OR REPLACE INTO review_options (id, new_words_per_session) "
                     "VALUES (1, ?1)",
                     count);
}

}  // namespace lumaquill::review

/*
 * Reads words for export, either all of them or those of one topic, and converts them with
 * db::read_words.
 */
#include "transfer/export_words.h"

#include "db/statement.h"
#include "db/word_rows.h"

namespace lumaquill::transfer {

namespace {

constexpr const char* every_word =
    "SELECT id, word, meaning, topic, times_shown, last_shown, created_at\n"
    "FROM words\n"
    "ORDER BY topic, id";

// The topic id is turned into its name by a subquery. An unknown id yields NULL, which equals no
// word's topic, so the result is empty.
constexpr const char* words_of_topic =
    "SELECT id, word, meaning, topic, times_shown, last_shown, created_at\n"
    "FROM words\n"
    "WHERE topic = (SELECT topic FROM topics WHERE id = ?1)\n"
    "ORDER BY topic, id";

}  // namespace

Result<std::vector<models::Word>> export_words(db::Connection& connection,
                                               std::optional<std::int64_t> topic_id) {
  auto statement = topic_id ? db::prepare_bound(connection, words_of_topic, *topic_id)
                            : db::Statement::prepare(connection, every_word);
  if (!statement) return statement.error();
  return db::read_words(*statement);
}

}  // namespace lumaquill::transfer

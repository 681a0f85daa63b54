/*
 * Gives the commands one entry point per word or topic operation. Each one passes DbState to
 * commands::with_connection with a lambda that runs the matching db function on the connection, so
 * each operation runs under one lock hold and returns that function's Result.
 */
#include "vocabulary/vocabulary.h"

#include "commands/locked.h"
#include "db/words.h"

namespace lumaquill::vocabulary {

Result<std::vector<models::Topic>> get_topics(db::DbState& db) {
  return commands::with_connection(
      db, [](db::Connection& connection) { return db::get_topics(connection); });
}

// Both statements under one hold, so no other user sees the new topic without its word.
Result<void> add_word(db::DbState& db, const std::string& word, const std::string& meaning,
                      const std::string& topic) {
  return commands::with_connection(db, [&](db::Connection& connection) {
    return db::add_word(connection, word, meaning, topic);
  });
}

Result<void> update_word(db::DbState& db, std::int64_t id, const std::string& word,
                         const std::string& meaning) {
  return commands::with_connection(db, [&](db::Connection& connection) {
    return db::update_word(connection, id, word, meaning);
  });
}

Result<void> delete_word(db::DbState& db, std::int64_t id) {
  return commands::with_connection(
      db, [&](db::Connection& connection) { return db::delete_word(connection, id); });
}

// The bool is the topic's is_active after the toggle, which toggle_topic passes back to the UI.
Result<bool> toggle_topic(db::DbState& db, const std::string& topic) {
  return commands::with_connection(
      db, [&](db::Connection& connection) { return db::toggle_topic(connection, topic); });
}

// The list's filtering and order come entirely from params inside get_words_by_topic.
Result<std::vector<models::Word>> get_words(db::DbState& db, const models::GetWordsParams& params) {
  return commands::with_connection(
      db, [&](db::Connection& connection) { return db::get_words_by_topic(connection, params); });
}

}  // namespace lumaquill::vocabulary

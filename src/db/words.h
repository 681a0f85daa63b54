#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_state.h"
#include "models/get_words_params.h"
#include "models/topic.h"
#include "models/word.h"
#include "result.h"

namespace lumaquill::db {

// Word and topic operations. The caller holds the DbState lock. Errors are SQLite's messages;
// a read never returns a partial list.
Result<std::vector<models::Topic>> get_topics(Connection& connection);
Result<void> add_word(Connection& connection, const std::string& word, const std::string& meaning,
                      const std::string& topic);
Result<void> update_word(Connection& connection, std::int64_t id, const std::string& word,
                         const std::string& meaning);
Result<void> delete_word(Connection& connection, std::int64_t id);
Result<bool> toggle_topic(Connection& connection, const std::string& topic);
Result<std::vector<models::Word>> get_words_by_topic(Connection& connection,
                                                     const models::GetWordsParams& params);

// How the search text finds words: as a LIKE pattern, where `%` and `_` match any text and any
// character (get_words, as it always has), or literally, as a user typing them means them.
enum class SearchText { pattern, literal };

// The statement of get_words_by_topic, for lists cut into parts: ?1 is the topic id and ?2 the
// search text (words_search). Its rows come in the order `params` asks, ties in the same
// direction by id, so the order is total.
std::string words_of_topic_sql(const models::GetWordsParams& params,
                               SearchText search = SearchText::pattern);
std::string_view words_search(const models::GetWordsParams& params);
// How many rows that statement gives, with the same ?1 and ?2.
std::string count_words_of_topic_sql(SearchText search);

// Reminder queries, used only by the scheduler.
Result<std::optional<models::Word>> get_random_word(Connection& connection);
Result<void> update_word_shown(Connection& connection, std::int64_t id);

}  // namespace lumaquill::db

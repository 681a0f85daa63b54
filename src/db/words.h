#pragma once

#include <cstdint>
#include <string>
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

// Reminder queries, used only by the scheduler.
Result<std::optional<models::Word>> get_random_word(Connection& connection);
Result<void> update_word_shown(Connection& connection, std::int64_t id);

}  // namespace lumaquill::db

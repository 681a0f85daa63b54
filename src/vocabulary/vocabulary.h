#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "models/get_words_params.h"
#include "models/topic.h"
#include "models/word.h"
#include "result.h"

namespace lumaquill::vocabulary {

// Each takes the DbState lock for one operation; a poisoned lock fails with
// "poisoned lock: another task failed inside" without touching the database.
Result<std::vector<models::Topic>> get_topics(db::DbState& db);
Result<void> add_word(db::DbState& db, const std::string& word, const std::string& meaning,
                      const std::string& topic);
Result<void> update_word(db::DbState& db, std::int64_t id, const std::string& word,
                         const std::string& meaning);
Result<void> delete_word(db::DbState& db, std::int64_t id);
Result<bool> toggle_topic(db::DbState& db, const std::string& topic);
Result<std::vector<models::Word>> get_words(db::DbState& db, const models::GetWordsParams& params);

}  // namespace lumaquill::vocabulary

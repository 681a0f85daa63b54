#pragma once

#include <vector>

#include "db/statement.h"
#include "models/word.h"
#include "result.h"

namespace lumaquill::db {

// Reads the current row of a statement whose columns are, in order: id, word, meaning, topic,
// times_shown, last_shown, created_at.
Result<models::Word> read_word(const Statement& statement);

// Steps through every row; any failure discards the rows read so far.
Result<std::vector<models::Word>> read_words(Statement& statement);

}  // namespace lumaquill::db

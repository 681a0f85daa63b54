#pragma once

#include <optional>
#include <vector>

#include "db/statement.h"
#include "models/word.h"
#include "result.h"

namespace lumaquill::db {

// Reads the current row of a statement whose columns are, in order: id, word, meaning, topic,
// times_shown, last_shown, created_at.
Result<models::Word> read_word(const Statement& statement);

// Steps to the first row and reads it; nullopt when there is none.
Result<std::optional<models::Word>> read_first_word(Statement& statement);

// Steps through every row; any failure discards the rows read so far.
Result<std::vector<models::Word>> read_words(Statement& statement);

}  // namespace lumaquill::db

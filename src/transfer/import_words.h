#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/db_state.h"
#include "models/new_word.h"
#include "result.h"

namespace lumaquill::transfer {

// What an import did: rows stored, and rows left out because the same word, meaning and topic
// were already stored or came earlier in the same import.
struct ImportCount {
  std::int64_t added = 0;
  std::int64_t skipped = 0;

  bool operator==(const ImportCount&) const = default;
};

// {"added","skipped"}.
nlohmann::ordered_json to_json(const ImportCount& count);

// The rows as the words page would store them: every field trimmed the same way, an empty topic
// becoming "general". Fails with "row N: the word is empty" (N 0-based) for the first row whose
// word is empty after trimming.
Result<std::vector<models::NewWord>> tidy_rows(std::vector<models::NewWord> rows);

// Stores tidied rows in one transaction: every new topic is created switched off, duplicates are
// skipped. The caller holds the DbState lock. On any failure nothing is written and the error is
// SQLite's message.
Result<ImportCount> import_words(db::Connection& connection,
                                 const std::vector<models::NewWord>& rows);

}  // namespace lumaquill::transfer

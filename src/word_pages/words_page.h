#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/db_state.h"
#include "models/get_words_params.h"
#include "models/word.h"
#include "result.h"

namespace lumaquill::word_pages {

// Which part of a word list to read: `limit` rows from row `offset` (0-based).
struct PageBounds {
  std::int64_t offset = 0;
  std::int64_t limit = 0;
};

inline constexpr std::int64_t max_page_limit = 1000;

// One part of a topic's word list and how many rows the whole list has.
struct WordsPage {
  std::int64_t total = 0;
  std::vector<models::Word> words;
};

// {"total","words"}.
nlohmann::ordered_json to_json(const WordsPage& page);

// The rows of the word list that get_words gives for `params`, in its order, cut at `bounds`,
// with the list's length, both read in one read transaction. Unlike get_words, the search finds
// `%` and `_` as themselves. The caller holds the DbState lock. Errors are SQLite's messages.
Result<WordsPage> read_words_page(db::Connection& connection, const models::GetWordsParams& params,
                                  PageBounds bounds);

}  // namespace lumaquill::word_pages

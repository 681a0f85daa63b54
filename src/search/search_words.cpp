#include "search/search_words.h"

#include <string>

#include "db/statement.h"
#include "db/word_rows.h"
#include "search/search_index.h"
#include "search/search_text.h"

namespace lumaquill::search {

namespace {

// ?1 every query word anywhere, ?2 the query's tokens (a word equal to it), ?3 every query word
// in `word`, ?4 the limit.
constexpr std::string_view search_sql = R"sql(
SELECT words.id, words.word, words.meaning, words.topic, words.times_shown, words.last_shown,
       words.created_at
FROM word_search JOIN words ON words.id = word_search.rowid
WHERE word_search MATCH ?1
ORDER BY CASE
           WHEN word_search.word = ?2 THEN 0
           WHEN word_search.rowid IN (SELECT rowid FROM word_search WHERE word_search MATCH ?3)
             THEN 1
           ELSE 2
         END,
         bm25(word_search, 4.0, 1.0), words.id
LIMIT ?4
)sql";

// An FTS5 expression where every phrase must match, the last as a prefix. Each phrase is quoted,
// so its tokens are only ever searched for: they hold no quote, no star and no parenthesis, and
// a quoted AND, OR or NEAR is a word like any other.
std::string match_all(const std::vector<std::vector<std::string>>& phrases) {
  std::string expression;
  for (const auto& phrase : phrases) {
    if (!expression.empty()) expression += " AND ";
    expression += '"';
    for (std::size_t i = 0; i < phrase.size(); ++i) {
      if (i > 0) expression += ' ';
      expression += phrase[i];
    }
    expression += '"';
  }
  return expression + '*';
}

std::string joined_tokens(const std::vector<std::vector<std::string>>& phrases) {
  std::string joined;
  for (const auto& phrase : phrases) {
    for (const auto& token : phrase) {
      if (!joined.empty()) joined += ' ';
      joined += token;
    }
  }
  return joined;
}

}  // namespace

Result<std::vector<models::Word>> search_words(db::Connection& connection, std::string_view query,
                                               std::int64_t limit) {
  const auto phrases = query_phrases(query);
  if (phrases.empty()) return std::vector<models::Word>();
  if (auto ready = bring_index_up_to_date(connection); !ready) return ready.error();

  const std::string anywhere = match_all(phrases);
  auto statement = db::prepare_bound(connection, search_sql, anywhere, joined_tokens(phrases),
                                     "word : (" + anywhere + ")", limit);
  if (!statement) return statement.error();
  return db::read_words(*statement);
}

}  // namespace lumaquill::search

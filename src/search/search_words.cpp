#include "search/search_words.h"

#include <string>

#include "db/statement.h"
#include "db/word_rows.h"
#include "search/ranking.h"
#include "search/search_index.h"
#include "text/folding.h"

namespace lumaquill::search {

namespace {

// ?1 the query's tokens as one phrase at the start of `word`, ?2 the same tokens as the indexed
// text (a word equal to the query), ?3 every query word in `word`, ?4 every query word but not all
// of them in `word`, ?5 the limit. Each tier is ranked in the index alone and cut to the limit,
// and the meanings are ranked only when the words leave room: scoring every match of a short
// prefix in every meaning would cost more than the rest of the search together. The scores are
// bm25's, each row's size read from memory rather than looked up row by row (see ranking.h).
constexpr std::string_view search_sql = R"sql(
WITH equal(id) AS (
  SELECT rowid FROM word_search WHERE word_search MATCH ?1 AND word = ?2
),
in_word AS MATERIALIZED (
  SELECT word_search.rowid AS id,
         CASE WHEN word_search.rowid IN equal THEN 0 ELSE 1 END AS tier,
         lumaquill_bm25(word_search, 4.0, 1.0) AS score
  FROM word_search
  WHERE word_search MATCH ?3
  ORDER BY tier, score, id LIMIT ?5
),
in_meaning AS (
  SELECT word_search.rowid AS id, 2 AS tier,
         lumaquill_bm25(word_search, 4.0, 1.0) AS score
  FROM word_search
  WHERE word_search MATCH ?4
  ORDER BY score, id LIMIT ?5 - (SELECT count(*) FROM in_word)
),
best AS (SELECT * FROM in_word UNION ALL SELECT * FROM in_meaning)
SELECT words.id, words.word, words.meaning, words.topic, words.times_shown, words.last_shown,
       words.created_at
FROM best JOIN words ON words.id = best.id
ORDER BY best.tier, best.score, best.id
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
  const auto phrases = text::query_phrases(query);
  if (phrases.empty()) return std::vector<models::Word>();
  if (auto ready = bring_index_up_to_date(connection); !ready) return ready.error();
  if (auto ranking = register_ranking(connection); !ranking) return ranking.error();

  const std::string anywhere = match_all(phrases);
  const std::string in_word = "word : (" + anywhere + ")";
  const std::string whole_query = joined_tokens(phrases);
  auto statement =
      db::prepare_bound(connection, search_sql, "word : ^\"" + whole_query + '"', whole_query,
                        in_word, "(" + anywhere + ") NOT " + in_word, limit);
  if (!statement) return statement.error();
  return db::read_words(*statement);
}

}  // namespace lumaquill::search

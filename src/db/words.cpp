/*
 * Adds, edits, deletes and lists words and topics over a SQLite connection. Every caller value is
 * bound as a statement parameter. The word-list and count statements are built from the same fixed
 * fragments: a topic filter, one of two search conditions and, for the list only, an ORDER BY
 * clause. Because of that shared source, a count bound with the same ?1 and ?2 matches the rows
 * the list gives. get_words_by_topic uses the pattern search.
 */
#include "db/words.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "db/statement.h"
#include "db/word_rows.h"
#include "text/white_space.h"

namespace lumaquill::db {

namespace {

// Only these fixed texts are ever spliced into the word-list statement; everything the caller
// sends is bound.
std::string_view sort_column(const std::string& sort_field) {
  // The comparison is case-sensitive, so "Meaning", an empty string or any other value sorts by
  // word.
  return sort_field == "meaning" ? "meaning" : "word";
}

// "desc" in any case. No character but the ASCII capitals lower-cases to one of its letters, so
// comparing ASCII letters alone is the full Unicode comparison.
std::string_view sort_direction(const std::string& direction) {
  constexpr std::string_view descending = "desc";
  // The size check must come first, because std::equal reads four characters of `direction`. For
  // example, "DeSc" matches, since 'D' equals 'd' - 'a' + 'A'. "descending" and "" both give ASC.
  const bool is_descending = direction.size() == descending.size() &&
                             std::equal(descending.begin(), descending.end(), direction.begin(),
                                        [](char lower, char given) {
                                          return given == lower || given == lower - 'a' + 'A';
                                        });
  return is_descending ? "DESC" : "ASC";
}

// Words hold the topic's text rather than its id, so the id is turned into the name here. An id
// that no topic has makes the subquery NULL, and `topic = NULL` matches no row, so the list is
// empty.
constexpr std::string_view words_of_topic_where =
    "WHERE topic = (SELECT topic FROM topics WHERE id = ?1)\n";

// ?2 as a LIKE pattern, or as text whose `\`, `%` and `_` are escaped to stand for themselves.
std::string_view search_condition(SearchText search) {
  // In a pattern search, `%` and `_` typed by the user act as wildcards. An empty search gives
  // '%%', which matches every non-null word.
  if (search == SearchText::pattern) return "AND word LIKE '%' || ?2 || '%'";
  // Backslashes are doubled first, so the backslashes added before `%` and `_` are not doubled
  // again. For example, 50%_ becomes 50\%\_, and ESCAPE '\' makes each escaped character match
  // only itself.
  return R"(AND word LIKE '%' || replace(replace(replace(?2, '\', '\\'), '%', '\%'), '_', '\_'))"
         R"( || '%' ESCAPE '\')";
}

}  // namespace

// Rows are read until step() reports none left. A failure in any step or column returns the error,
// and the topics collected so far are dropped. Any nonzero is_active counts as active.
Result<std::vector<models::Topic>> get_topics(Connection& connection) {
  auto statement =
      Statement::prepare(connection, "SELECT id, topic, is_active FROM topics ORDER BY topic");
  if (!statement) return statement.error();
  std::vector<models::Topic> topics;
  for (;;) {
    auto row = statement->step();
    if (!row) return row.error();
    if (!*row) return topics;
    auto id = statement->integer(0);
    if (!id) return id.error();
    auto name = statement->text(1);
    if (!name) return name.error();
    auto is_active = statement->integer(2);
    if (!is_active) return is_active.error();
    topics.push_back(models::Topic{*id, std::move(*name), *is_active != 0});
  }
}

Result<void> add_word(Connection& connection, const std::string& word, const std::string& meaning,
                      const std::string& topic) {
  // A topic this insert creates starts inactive. OR IGNORE skips the row instead of failing when
  // it would break a constraint, and the word insert still runs after that.
  auto topic_added =
      execute(connection, "INSERT OR IGNORE INTO topics (topic, is_active) VALUES (?1, 0)", topic);
  if (!topic_added) return topic_added;
  return execute(connection, "INSERT INTO words (word, meaning, topic) VALUES (?1, ?2, ?3)", word,
                 meaning, topic);
}

Result<void> update_word(Connection& connection, std::int64_t id, const std::string& word,
                         const std::string& meaning) {
  // Only the word and its meaning change; the topic stays. An id that matches no row still
  // succeeds, with nothing changed.
  return execute(connection, "UPDATE words SET word = ?1, meaning = ?2 WHERE id = ?3", word,
                 meaning, id);
}

Result<void> delete_word(Connection& connection, std::int64_t id) {
  // Deleting an id that no row has is not an error.
  return execute(connection, "DELETE FROM words WHERE id = ?1", id);
}

// NOT turns 0 into 1 and any nonzero value into 0.
Result<bool> toggle_topic(Connection& connection, const std::string& topic) {
  auto statement = prepare_bound(
      connection, "UPDATE topics SET is_active = NOT is_active WHERE topic = ?1", topic);
  if (!statement) return statement.error();
  auto done = statement->run();
  if (!done) return done.error();
  // Returns false when no topic has that name, so the caller can tell a missing topic from a flip.
  return statement->changes() > 0;
}

// Uses the same WHERE clause and search condition as words_of_topic_sql, without ORDER BY.
std::string count_words_of_topic_sql(SearchText search) {
  std::string sql = "SELECT count(*)\nFROM words\n";
  sql += words_of_topic_where;
  sql += search_condition(search);
  return sql;
}

std::string words_of_topic_sql(const models::GetWordsParams& params, SearchText search) {
  std::string sql =
      "SELECT id, word, meaning, topic, times_shown, last_shown, created_at\n"
      "FROM words\n";
  sql += words_of_topic_where;
  sql += search_condition(search);
  sql += "\nORDER BY ";
  // The direction is worked out once and used for both the column and the id tie-break. For
  // example, "meaning" with "Desc" gives ORDER BY meaning DESC, id DESC.
  const std::string_view direction = sort_direction(params.sort_direction);
  sql += sort_column(params.sort_field);
  sql += ' ';
  sql += direction;
  sql += ", id ";
  sql += direction;
  return sql;
}

std::string_view words_search(const models::GetWordsParams& params) {
  // No search gives an empty view, which as a pattern matches every word. The view points into
  // `params`, so it is valid only while `params` lives.
  return params.search ? text::trim_white_space(*params.search) : std::string_view();
}

Result<std::vector<models::Word>> get_words_by_topic(Connection& connection,
                                                     const models::GetWordsParams& params) {
  auto statement =
      prepare_bound(connection, words_of_topic_sql(params), params.topic_id, words_search(params));
  if (!statement) return statement.error();
  // read_words returns either every row or an error, never part of the list.
  return read_words(*statement);
}

}  // namespace lumaquill::db

/*
 * Reads one page of a topic's word list together with the list's total. read_words_page counts the
 * matching rows, then reads them with LIMIT and OFFSET appended to the ordinary list query; both
 * queries use a literal search. to_json packs the page for the UI.
 */
#include "word_pages/words_page.h"

#include "db/statement.h"
#include "db/transaction.h"
#include "db/word_rows.h"
#include "db/words.h"
#include "models/word.h"

namespace lumaquill::word_pages {

nlohmann::ordered_json to_json(const WordsPage& page) {
  nlohmann::ordered_json words = nlohmann::ordered_json::array();
  for (const auto& word : page.words) words.push_back(models::to_json(word));
  return {{"total", page.total}, {"words", std::move(words)}};
}

Result<WordsPage> read_words_page(db::Connection& connection, const models::GetWordsParams& params,
                                  PageBounds bounds) {
  // Both SQL texts are built with literal, so the count and the page test the search the same way,
  // with % and _ taken as themselves.
  constexpr auto literal = db::SearchText::literal;
  const auto search = db::words_search(params);
  // One state of the file for both reads, so the count always matches the rows.
  auto reading = db::ReadTransaction::begin(connection);
  if (!reading) return reading.error();
  auto counted =
      db::prepare_bound(connection, db::count_words_of_topic_sql(literal), params.topic_id, search);
  if (!counted) return counted.error();
  // The count query yields a single row, and its first column is the total.
  auto counted_row = counted->step();
  if (!counted_row) return counted_row.error();
  auto total = counted->integer(0);
  if (!total) return total.error();

  auto statement = db::prepare_bound(
      connection, db::words_of_topic_sql(params, literal) + "\nLIMIT ?3 OFFSET ?4", params.topic_id,
      search, bounds.limit, bounds.offset);
  if (!statement) return statement.error();
  auto words = db::read_words(*statement);
  if (!words) return words.error();
  return WordsPage{*total, std::move(*words)};
}

}  // namespace lumaquill::word_pages

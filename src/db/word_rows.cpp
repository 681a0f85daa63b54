/*
 * Turns rows with the seven-column word layout (id, word, meaning, topic, times_shown, last_shown,
 * created_at) into models::Word. It reads one row, all rows, or the first row of a statement. Each
 * reader stops at the first failed step or column read and returns that error. read_words and
 * read_first_word step the statement themselves, while read_word reads the row it is already on.
 */
#include "db/word_rows.h"

#include <utility>

namespace lumaquill::db {

namespace {

// Fills `word` from the current row in place: long lists are read without moving whole records.
Result<void> read_word_into(const Statement& statement, models::Word& word) {
  auto id = statement.integer(0);
  if (!id) return id.error();
  word.id = *id;
  auto text = statement.text(1);
  if (!text) return text.error();
  word.word = std::move(*text);
  auto meaning = statement.text(2);
  if (!meaning) return meaning.error();
  word.meaning = std::move(*meaning);
  auto topic = statement.text(3);
  if (!topic) return topic.error();
  word.topic = std::move(*topic);
  auto times_shown = statement.integer(4);
  if (!times_shown) return times_shown.error();
  word.times_shown = *times_shown;
  // Only last_shown may be NULL, which reads as nullopt; every other column must hold its exact
  // storage class.
  auto last_shown = statement.optional_text(5);
  if (!last_shown) return last_shown.error();
  word.last_shown = std::move(*last_shown);
  auto created_at = statement.text(6);
  if (!created_at) return created_at.error();
  word.created_at = std::move(*created_at);
  return {};
}

}  // namespace

Result<models::Word> read_word(const Statement& statement) {
  models::Word word;
  auto read = read_word_into(statement, word);
  if (!read) return read.error();
  return word;
}

Result<std::vector<models::Word>> read_words(Statement& statement) {
  std::vector<models::Word> words;
  for (;;) {
    auto row = statement.step();
    if (!row) return row.error();
    if (!*row) return words;
    // The element is added before it is filled; a failed read drops the whole vector with the
    // error, so no half-filled word is returned.
    auto read = read_word_into(statement, words.emplace_back());
    if (!read) return read.error();
  }
}

Result<std::optional<models::Word>> read_first_word(Statement& statement) {
  auto row = statement.step();
  if (!row) return row.error();
  // Only one step is taken, so any further rows are left unread.
  if (!*row) return std::optional<models::Word>();
  auto word = read_word(statement);
  if (!word) return word.error();
  return std::optional<models::Word>(std::move(*word));
}

}  // namespace lumaquill::db

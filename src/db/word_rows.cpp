#include "db/word_rows.h"

#include <utility>

namespace lumaquill::db {

Result<models::Word> read_word(const Statement& statement) {
  auto id = statement.integer(0);
  if (!id) return id.error();
  auto word = statement.text(1);
  if (!word) return word.error();
  auto meaning = statement.text(2);
  if (!meaning) return meaning.error();
  auto topic = statement.text(3);
  if (!topic) return topic.error();
  auto times_shown = statement.integer(4);
  if (!times_shown) return times_shown.error();
  auto last_shown = statement.optional_text(5);
  if (!last_shown) return last_shown.error();
  auto created_at = statement.text(6);
  if (!created_at) return created_at.error();
  return models::Word{*id,           std::move(*word),       std::move(*meaning),
                      std::move(*topic), *times_shown, std::move(*last_shown),
                      std::move(*created_at)};
}

Result<std::vector<models::Word>> read_words(Statement& statement) {
  std::vector<models::Word> words;
  for (;;) {
    auto row = statement.step();
    if (!row) return row.error();
    if (!*row) return words;
    auto word = read_word(statement);
    if (!word) return word.error();
    words.push_back(std::move(*word));
  }
}

}  // namespace lumaquill::db

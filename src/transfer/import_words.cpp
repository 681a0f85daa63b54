#include "transfer/import_words.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "db/statement.h"
#include "db/transaction.h"
#include "text/white_space.h"

namespace lumaquill::transfer {

namespace {

constexpr std::string_view default_topic = "general";

struct SameWordHash {
  std::size_t operator()(const models::NewWord* row) const {
    const std::hash<std::string> hash;
    std::size_t seed = hash(row->word);
    for (const std::string* part : {&row->meaning, &row->topic}) {
      seed ^= hash(*part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
  }
};

struct SameWord {
  bool operator()(const models::NewWord* left, const models::NewWord* right) const {
    return *left == *right;
  }
};

// Rows still to be added, looked up by their contents.
using PendingRows = std::unordered_set<const models::NewWord*, SameWordHash, SameWord>;

// The first row of each distinct (word, meaning, topic) in `rows`.
PendingRows first_of_each(const std::vector<models::NewWord>& rows) {
  PendingRows pending;
  pending.reserve(rows.size());
  for (const models::NewWord& row : rows) pending.insert(&row);
  return pending;
}

// Drops from `pending` every row that is already stored. One pass over the stored words keeps an
// import linear whatever the size of the list; values of another storage class never match.
Result<void> drop_stored(db::Connection& connection, PendingRows& pending) {
  auto statement = db::Statement::prepare(
      connection,
      "SELECT word, meaning, topic FROM words WHERE typeof(word) = 'text' AND "
      "typeof(meaning) = 'text' AND typeof(topic) = 'text'");
  if (!statement) return statement.error();
  models::NewWord stored;
  for (;;) {
    auto row = statement->step();
    if (!row) return row.error();
    if (!*row || pending.empty()) return {};
    auto word = statement->text(0);
    auto meaning = statement->text(1);
    auto topic = statement->text(2);
    if (!word || !meaning || !topic) return Error{"unreadable stored word"};
    stored = models::NewWord{std::move(*word), std::move(*meaning), std::move(*topic)};
    pending.erase(&stored);
  }
}

// Creates the topics of the pending rows in the order they first appear.
Result<void> add_topics(db::Connection& connection, const std::vector<models::NewWord>& rows,
                        const PendingRows& pending) {
  auto insert = db::Statement::prepare(
      connection, "INSERT OR IGNORE INTO topics (topic, is_active) VALUES (?1, 0)");
  if (!insert) return insert.error();
  std::unordered_set<std::string_view> seen;
  for (const models::NewWord& row : rows) {
    if (!pending.contains(&row) || !seen.insert(row.topic).second) continue;
    auto done = insert->bind(1, row.topic);
    if (done) done = insert->run();
    if (done) done = insert->reset();
    if (!done) return done;
  }
  return {};
}

// Inserts the pending rows in the order they came; returns how many.
Result<std::int64_t> add_words(db::Connection& connection, const std::vector<models::NewWord>& rows,
                               const PendingRows& pending) {
  auto insert = db::Statement::prepare(
      connection, "INSERT INTO words (word, meaning, topic) VALUES (?1, ?2, ?3)");
  if (!insert) return insert.error();
  std::int64_t added = 0;
  for (const models::NewWord& row : rows) {
    // Only the first of equal rows is in the set, by address.
    const auto found = pending.find(&row);
    if (found == pending.end() || *found != &row) continue;
    auto done = insert->bind(1, row.word);
    if (done) done = insert->bind(2, row.meaning);
    if (done) done = insert->bind(3, row.topic);
    if (done) done = insert->run();
    if (done) done = insert->reset();
    if (!done) return done.error();
    ++added;
  }
  return added;
}

}  // namespace

nlohmann::ordered_json to_json(const ImportCount& count) {
  return {{"added", count.added}, {"skipped", count.skipped}};
}

Result<std::vector<models::NewWord>> tidy_rows(std::vector<models::NewWord> rows) {
  // Most fields need no trimming; those keep their buffer.
  const auto trimmed = [](std::string& text) {
    const std::string_view kept = text::trim_ecmascript_white_space(text);
    if (kept.size() != text.size()) text = std::string(kept);
  };
  for (std::size_t index = 0; index < rows.size(); ++index) {
    models::NewWord& row = rows[index];
    trimmed(row.word);
    trimmed(row.meaning);
    trimmed(row.topic);
    if (row.word.empty()) return Error{"row " + std::to_string(index) + ": the word is empty"};
    if (row.topic.empty()) row.topic = default_topic;
  }
  return rows;
}

Result<ImportCount> import_words(db::Connection& connection,
                                 const std::vector<models::NewWord>& rows) {
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return transaction.error();
  PendingRows pending = first_of_each(rows);
  auto stored = drop_stored(connection, pending);
  if (!stored) return stored.error();
  auto topics = add_topics(connection, rows, pending);
  if (!topics) return topics.error();
  auto added = add_words(connection, rows, pending);
  if (!added) return added.error();
  auto committed = transaction->commit();
  if (!committed) return committed.error();
  return ImportCount{*added, static_cast<std::int64_t>(rows.size()) - *added};
}

}  // namespace lumaquill::transfer

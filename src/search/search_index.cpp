#include "search/search_index.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/statement.h"
#include "db/transaction.h"
#include "text/folding.h"

namespace lumaquill::search {

namespace {

using db::Connection;
using db::Statement;

// The parts of the index, as (type, name) in sqlite_schema; all present or the index is rebuilt.
constexpr std::string_view count_parts_sql = R"sql(
SELECT count(*) FROM sqlite_schema
WHERE (type, name) IN (VALUES ('table', 'word_search'), ('table', 'word_search_pending'),
                              ('table', 'word_search_folding'),
                              ('trigger', 'word_search_insert'), ('trigger', 'word_search_update'),
                              ('trigger', 'word_search_delete'))
)sql";
constexpr std::int64_t part_count = 6;

constexpr std::array drop_parts = {
    "DROP TRIGGER IF EXISTS word_search_insert", "DROP TRIGGER IF EXISTS word_search_update",
    "DROP TRIGGER IF EXISTS word_search_delete", "DROP TABLE IF EXISTS word_search_pending",
    "DROP TABLE IF EXISTS word_search_folding",  "DROP TABLE IF EXISTS word_search",
};

// The "ascii" tokenizer splits at ASCII punctuation and spaces only and keeps every other
// character: the tokens stored are already folded and split by text/folding.
constexpr std::array create_parts = {
    "CREATE VIRTUAL TABLE word_search USING fts5(word, meaning, tokenize = 'ascii')",
    "CREATE TABLE word_search_pending (id INTEGER PRIMARY KEY)",
    // One row: the folding_version() that built the index.
    "CREATE TABLE word_search_folding (version TEXT NOT NULL)",
    "CREATE TRIGGER word_search_insert AFTER INSERT ON words BEGIN "
    "INSERT OR IGNORE INTO word_search_pending (id) VALUES (new.id); END",
    "CREATE TRIGGER word_search_update AFTER UPDATE OF id, word, meaning ON words BEGIN "
    "INSERT OR IGNORE INTO word_search_pending (id) VALUES (old.id), (new.id); END",
    "CREATE TRIGGER word_search_delete AFTER DELETE ON words BEGIN "
    "INSERT OR IGNORE INTO word_search_pending (id) VALUES (old.id); END",
};

Result<void> run_sql(Connection& connection, std::string_view sql) {
  auto statement = Statement::prepare(connection, sql);
  if (!statement) return statement.error();
  return statement->run();
}

Result<std::int64_t> single_integer(Connection& connection, std::string_view sql) {
  auto statement = Statement::prepare(connection, sql);
  if (!statement) return statement.error();
  auto row = statement->step();
  if (!row) return row.error();
  if (!*row) return Error{"no answer from: " + std::string(sql)};
  return statement->integer(0);
}

// Adds the words of a query whose columns are id, word and meaning, a NULL word meaning the id
// is no longer in `words`; each id's old entry goes first.
Result<void> reindex_rows(Connection& connection, Statement& rows) {
  auto remove = Statement::prepare(connection, "DELETE FROM word_search WHERE rowid = ?1");
  if (!remove) return remove.error();
  auto insert = Statement::prepare(
      connection, "INSERT INTO word_search (rowid, word, meaning) VALUES (?1, ?2, ?3)");
  if (!insert) return insert.error();
  for (;;) {
    auto row = rows.step();
    if (!row) return row.error();
    if (!*row) return {};
    auto id = rows.integer(0);
    if (!id) return id.error();
    auto word = rows.optional_text(1);
    if (!word) return word.error();
    auto meaning = rows.optional_text(2);
    if (!meaning) return meaning.error();

    if (auto removed = run_again(*remove, *id); !removed) return removed;
    if (!word->has_value()) continue;
    auto added = run_again(*insert, *id, text::index_text(**word),
                           text::index_text(meaning->value_or(std::string())));
    if (!added) return added;
  }
}

// Makes the parts again, empty, with every word waiting to be folded.
Result<void> build(Connection& connection) {
  for (const char* sql : drop_parts) {
    if (auto dropped = run_sql(connection, sql); !dropped) return dropped;
  }
  for (const char* sql : create_parts) {
    if (auto created = run_sql(connection, sql); !created) return created;
  }
  auto recorded = db::execute(connection, "INSERT INTO word_search_folding (version) VALUES (?1)",
                              text::folding_version());
  if (!recorded) return recorded;
  return run_sql(connection, "INSERT INTO word_search_pending (id) SELECT id FROM words");
}

// True when the index was built by the folding this program does.
Result<bool> folded_as_now(Connection& connection) {
  auto same = db::prepare_bound(
      connection, "SELECT count(*) = 1 AND coalesce(min(version) = ?1, 0) FROM word_search_folding",
      text::folding_version());
  if (!same) return same.error();
  auto row = same->step();
  if (!row) return row.error();
  auto answer = same->integer(0);
  if (!answer) return answer.error();
  return *answer == 1;
}

// Folds the first `most_words` waiting words (all of them for -1), in id order.
Result<void> catch_up(Connection& connection, std::int64_t most_words) {
  auto rows = db::prepare_bound(connection,
                                "SELECT p.id, w.word, w.meaning FROM word_search_pending AS p "
                                "LEFT JOIN words AS w ON w.id = p.id ORDER BY p.id LIMIT ?1",
                                most_words);
  if (!rows) return rows.error();
  if (auto reindexed = reindex_rows(connection, *rows); !reindexed) return reindexed;
  return db::execute(connection,
                     "DELETE FROM word_search_pending WHERE id IN "
                     "(SELECT id FROM word_search_pending ORDER BY id LIMIT ?1)",
                     most_words);
}

Result<bool> anything_waiting(Connection& connection) {
  auto waiting = single_integer(connection, "SELECT EXISTS (SELECT 1 FROM word_search_pending)");
  if (!waiting) return waiting.error();
  return *waiting != 0;
}

// Brings the parts up to date and folds at most `most_words` waiting words (-1: all), in one
// transaction; whether words still wait.
Result<bool> update(Connection& connection, std::int64_t most_words) {
  auto parts = single_integer(connection, count_parts_sql);
  if (!parts) return parts.error();
  bool complete = *parts == part_count;
  if (complete) {
    auto same_folding = folded_as_now(connection);
    if (!same_folding) return same_folding.error();
    complete = *same_folding;
  }
  if (complete) {
    // Most searches find nothing waiting and need no write transaction at all.
    auto waiting = anything_waiting(connection);
    if (!waiting || !*waiting) return waiting;
  }
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return transaction.error();
  if (!complete) {
    if (auto built = build(connection); !built) return built.error();
  }
  if (auto caught_up = catch_up(connection, most_words); !caught_up) return caught_up.error();
  auto waiting = anything_waiting(connection);
  if (!waiting) return waiting;
  if (auto committed = transaction->commit(); !committed) return committed.error();
  return waiting;
}

}  // namespace

Result<void> bring_index_up_to_date(Connection& connection) {
  auto waiting = update(connection, -1);
  if (!waiting) return waiting.error();
  return {};
}

Result<bool> fold_some(Connection& connection, std::int64_t most_words) {
  return update(connection, most_words);
}

}  // namespace lumaquill::search

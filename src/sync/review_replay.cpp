#include "sync/review_replay.h"

#include <sqlite3.h>

#include <vector>

#include "db/statement.h"
#include "fsrs/review.h"
#include "memory/memory_store.h"
#include "sync/sync_store.h"

namespace lumaquill::sync {
namespace {

struct StoredReview {
  std::string uid;
  std::int64_t at = 0;
  fsrs::Grade grade = fsrs::Grade::good;
};

Result<std::optional<std::int64_t>> live_word_id(db::Connection& connection,
                                                 const std::string& word_uid) {
  auto row = db::prepare_bound(connection,
                               "SELECT word_id FROM sync_words WHERE uid = ?1 AND deleted IS NULL "
                               "AND word_id IS NOT NULL",
                               word_uid);
  if (!row) return row.error();
  auto found = row->step();
  if (!found) return found.error();
  if (!*found) return std::optional<std::int64_t>();
  auto id = row->integer(0);
  if (!id) return id.error();
  return std::optional<std::int64_t>(*id);
}

Result<std::vector<StoredReview>> merged_reviews(db::Connection& connection,
                                                 const std::string& word_uid) {
  auto rows = db::prepare_bound(connection,
                                "SELECT uid, at, grade FROM sync_reviews WHERE word_uid = ?1 "
                                "AND undone = 0 ORDER BY at, uid",
                                word_uid);
  if (!rows) return rows.error();
  std::vector<StoredReview> reviews;
  for (;;) {
    auto row = rows->step();
    if (!row) return row.error();
    if (!*row) return reviews;
    auto uid = rows->text(0);
    auto at = rows->integer(1);
    auto grade_text = rows->text(2);
    if (!uid || !at || !grade_text) continue;
    const auto grade = fsrs::parse_grade(*grade_text);
    if (grade) reviews.push_back({*uid, *at, *grade});
  }
}

}  // namespace

Result<void> replay_word(db::Connection& connection, const std::string& word_uid) {
  auto word_id = live_word_id(connection, word_uid);
  if (!word_id) return word_id.error();
  if (!*word_id) return {};
  auto reviews = merged_reviews(connection, word_uid);
  if (!reviews) return reviews.error();
  if (auto cleared = db::execute(connection,
                                 "UPDATE sync_reviews SET review_id = NULL WHERE word_uid = ?1",
                                 word_uid);
      !cleared) {
    return cleared;
  }
  if (auto removed =
          db::execute(connection, "DELETE FROM word_reviews WHERE word_id = ?1", **word_id);
      !removed) {
    return removed;
  }
  auto link = db::Statement::prepare(connection,
                                     "UPDATE sync_reviews SET review_id = ?1 WHERE uid = ?2");
  if (!link) return link.error();
  fsrs::MemoryState memory;
  for (const auto& review : *reviews) {
    auto after = fsrs::review(memory, review.grade, review.at);
    if (!after) continue;
    auto logged = memory::log_grade(connection, **word_id, review.grade, memory, review.at);
    if (!logged) return logged;
    const std::int64_t row_id = sqlite3_last_insert_rowid(connection.get());
    if (auto linked = run_again(*link, row_id, std::string_view(review.uid)); !linked) {
      return linked;
    }
    memory = *after;
  }
  if (memory.state == fsrs::State::new_word) {
    return db::execute(connection, "DELETE FROM word_memory WHERE word_id = ?1", **word_id);
  }
  return memory::write_memory(connection, **word_id, memory);
}

}  // namespace lumaquill::sync

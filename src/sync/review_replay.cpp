/*
 * Rebuilds a word's review log and memory row by replaying its merged reviews through the memory
 * model. Reviews that are undone are left out. prepare compiles every statement and the memory
 * writer once and fills the optional slots, which replay_word then dereferences without checking,
 * so a replayer works only as prepare returns it. replay_word finds the live word and reads its
 * reviews in merged order. It then wipes the word's log and review links, logs each accepted
 * review and links its identity to the new log row, and finally stores or deletes the memory.
 */
#include "sync/review_replay.h"

#include <sqlite3.h>

#include <utility>
#include <vector>

#include "fsrs/review.h"

namespace lumaquill::sync {
namespace {

struct StoredReview {
  std::string uid;
  std::int64_t at = 0;
  fsrs::Grade grade = fsrs::Grade::good;
};

// Runs `read` on each row of a bound statement, then makes it ready again.
template <typename Read>
Result<void> each_row(db::Statement& rows, Read&& read) {
  // Running out of rows resets the statement, so the same prepared statement can be bound again
  // for the next word of the chunk.
  for (;;) {
    auto row = rows.step();
    if (!row) return row.error();
    if (!*row) return rows.reset();
    if (auto done = read(rows); !done) return done;
  }
}

}  // namespace

Result<ReviewReplay> ReviewReplay::prepare(db::Connection& connection) {
  ReviewReplay replay(connection);
  // Each slot is paired with its SQL so that one loop prepares them all; the first failure returns
  // an error and no replayer.
  const std::pair<std::optional<db::Statement>*, std::string_view> statements[] = {
      {&replay.live_word_,
       "SELECT word_id FROM sync_words WHERE uid = ?1 AND deleted IS NULL AND word_id IS NOT NULL"},
      {&replay.merged_,
       "SELECT uid, at, grade FROM sync_reviews WHERE word_uid = ?1 AND undone = 0 "
       "ORDER BY at, uid"},
      {&replay.unlink_all_, "UPDATE sync_reviews SET review_id = NULL WHERE word_uid = ?1"},
      {&replay.forget_log_, "DELETE FROM word_reviews WHERE word_id = ?1"},
      {&replay.link_, "UPDATE sync_reviews SET review_id = ?1 WHERE uid = ?2"},
      {&replay.forget_memory_, "DELETE FROM word_memory WHERE word_id = ?1"},
  };
  for (const auto& [slot, sql] : statements) {
    auto statement = db::Statement::prepare(connection, sql);
    if (!statement) return statement.error();
    slot->emplace(std::move(*statement));
  }
  auto writes = memory::MemoryWrites::prepare(connection);
  if (!writes) return writes.error();
  replay.writes_.emplace(std::move(*writes));
  return replay;
}

Result<void> ReviewReplay::replay_word(const std::string& word_uid) {
  std::optional<std::int64_t> word_id;
  if (auto bound = live_word_->bind(1, std::string_view(word_uid)); !bound) return bound;
  auto found = each_row(*live_word_, [&](const db::Statement& row) -> Result<void> {
    auto id = row.integer(0);
    if (!id) return id.error();
    word_id = *id;
    return {};
  });
  if (!found) return found;
  // word_id stays empty when no live row matches: the uid is unknown, deleted, or not linked to a
  // word. The word is then left untouched.
  if (!word_id) return {};

  std::vector<StoredReview> reviews;
  if (auto bound = merged_->bind(1, std::string_view(word_uid)); !bound) return bound;
  auto read = each_row(*merged_, [&](const db::Statement& row) -> Result<void> {
    auto uid = row.text(0);
    auto at = row.integer(1);
    auto grade_text = row.text(2);
    // A row with an unreadable column is skipped rather than failing the whole replay, and so is
    // one whose grade text does not parse.
    if (!uid || !at || !grade_text) return {};
    const auto grade = fsrs::parse_grade(*grade_text);
    if (grade) reviews.push_back({*uid, *at, *grade});
    return {};
  });
  if (!read) return read;

  // Links and log are cleared before rewriting, so a review the model refuses ends with no
  // review_id.
  if (auto cleared = db::run_again(*unlink_all_, std::string_view(word_uid)); !cleared) {
    return cleared;
  }
  if (auto removed = db::run_again(*forget_log_, *word_id); !removed) return removed;
  fsrs::MemoryState memory;
  for (const auto& review : reviews) {
    auto after = fsrs::review(memory, review.grade, review.at);
    // A refused review neither logs nor advances memory, so the next review is graded from the
    // same state.
    if (!after) continue;
    // The log row stores the memory before this review; the first accepted review of a word logs
    // the default state.
    if (auto logged = writes_->log_grade(*word_id, review.grade, memory, review.at); !logged) {
      return logged;
    }
    // Taken directly after log_grade, this is the connection's most recent insert rowid, which the
    // review's identity is linked to.
    const std::int64_t row_id = sqlite3_last_insert_rowid(connection_->get());
    if (auto linked = db::run_again(*link_, row_id, std::string_view(review.uid)); !linked) {
      return linked;
    }
    memory = *after;
  }
  // If no review was accepted, memory is still new_word, so the stored memory row is removed
  // rather than written.
  if (memory.state == fsrs::State::new_word) return db::run_again(*forget_memory_, *word_id);
  return writes_->write_memory(*word_id, memory);
}

}  // namespace lumaquill::sync

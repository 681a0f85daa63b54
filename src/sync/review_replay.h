#pragma once

#include <optional>
#include <string>

#include "db/db_state.h"
#include "db/statement.h"
#include "memory/memory_store.h"
#include "result.h"

namespace lumaquill::sync {

// Rebuilds words' memories from the union of their reviews in sync_reviews (every computer's,
// minus undone ones), in order of `at` then review identity: a word's word_reviews rows are
// written again in that order (each with the memory before it, so an undo takes back the last
// review of the merged order) and its word_memory row holds the memory after the last. A review
// the model refuses (outside its domain) is left out. A word that is deleted or not here yet is
// left alone. Inside the caller's transaction, with the applying flag set (sync_store.h); the
// caller holds the DbState lock for the replayer's whole life (its statements are prepared once,
// for the many words of a chunk). Errors are SQLite's messages.
class ReviewReplay {
 public:
  static Result<ReviewReplay> prepare(db::Connection& connection);

  Result<void> replay_word(const std::string& word_uid);

 private:
  explicit ReviewReplay(db::Connection& connection) : connection_(&connection) {}

  db::Connection* connection_;
  std::optional<db::Statement> live_word_, merged_, unlink_all_, forget_log_, link_, forget_memory_;
  std::optional<memory::MemoryWrites> writes_;
};

}  // namespace lumaquill::sync

#include "sync/restored_backup.h"

#include <string>
#include <string_view>
#include <vector>

#include "db/statement.h"
#include "db/transaction.h"
#include "sync/review_replay.h"
#include "sync/sync_store.h"

namespace lumaquill::sync {
namespace {

using db::Connection;

// This computer's own records, kept as temp.kept_<table> across the replacement.
constexpr std::string_view record_tables[] = {"sync_state",  "sync_words",   "sync_fields",
                                              "sync_topics", "sync_reviews", "sync_outbox",
                                              "sync_peers",  "sync_written"};

// What the restored content holds, read before the kept records replace the backup's: its words
// and reviews with the identities the backup gave them, and its topics.
constexpr std::string_view read_restored[] = {
    "CREATE TEMP TABLE restored_words AS SELECT w.id AS word_id, s.uid AS uid "
    "FROM main.words w LEFT JOIN main.sync_words s ON s.word_id = w.id",
    "CREATE TEMP TABLE restored_reviews AS SELECT r.id AS review_id, r.word_id AS word_id, "
    "r.reviewed_at AS at, r.grade AS grade, x.uid AS uid "
    "FROM main.word_reviews r LEFT JOIN main.sync_reviews x ON x.review_id = r.id",
    "CREATE TEMP TABLE restored_topics AS SELECT topic, is_active FROM main.topics "
    "WHERE topic IS NOT NULL",
    // Looked up by identity row by row below.
    "CREATE INDEX temp.restored_words_uid ON restored_words(uid)",
    "CREATE INDEX temp.restored_reviews_uid ON restored_reviews(uid)",
};

// The restored words linked to identities, after the kept records are back in place. The kept
// links name rows of the replaced content, so all are dropped first.
constexpr std::string_view link_words[] = {
    "UPDATE main.sync_words SET word_id = NULL WHERE word_id IS NOT NULL",
    "UPDATE main.sync_words SET word_id = (SELECT r.word_id FROM temp.restored_words r "
    "WHERE r.uid = sync_words.uid) "
    "WHERE deleted IS NULL AND uid IN (SELECT uid FROM temp.restored_words)",
    "INSERT INTO main.sync_words (uid, word_id) SELECT uid, word_id FROM temp.restored_words r "
    "WHERE uid IS NOT NULL AND NOT EXISTS (SELECT 1 FROM main.sync_words s WHERE s.uid = r.uid)",
    // Never recorded, or deleted meanwhile: a deleted identity stays deleted.
    "INSERT INTO main.sync_words (uid, word_id) "
    "SELECT lower(hex(randomblob(16))), word_id FROM temp.restored_words r "
    "WHERE NOT EXISTS (SELECT 1 FROM main.sync_words s WHERE s.word_id = r.word_id) "
    "ORDER BY word_id",
};

// The restore's changes, at ?1 (wall time); they take their clocks when the outbox is packed,
// later than anything this computer has seen, as every local change does.
struct Step {
  std::string_view sql;
  bool at_now;  // binds the wall time to ?1
};

constexpr Step record_restore[] = {
    {"INSERT INTO main.sync_outbox (kind, key, wall_ms) "
     "SELECT 'd', uid, ?1 FROM main.sync_words WHERE deleted IS NULL AND word_id IS NULL",
     true},
    {"UPDATE main.sync_words SET deleted = '' WHERE deleted IS NULL AND word_id IS NULL", false},
    {"INSERT INTO main.sync_outbox (kind, key, field, value, wall_ms) "
     "SELECT 'w', s.uid, f.field, "
     "CASE f.n WHEN 1 THEN w.word WHEN 2 THEN w.meaning ELSE w.topic END, ?1 "
     "FROM main.words w JOIN main.sync_words s ON s.word_id = w.id "
     "CROSS JOIN (SELECT 1 AS n, 'word' AS field UNION ALL SELECT 2, 'meaning' "
     "UNION ALL SELECT 3, 'topic') AS f ORDER BY w.id, f.n",
     true},
    {"INSERT INTO main.sync_outbox (kind, key, wall_ms) SELECT 't', topic, ?1 "
     "FROM temp.restored_topics WHERE topic NOT IN (SELECT topic FROM temp.kept_topics)",
     true},
    // Every switch, as every field: switches made before the restore, arrived or not, lose.
    {"INSERT INTO main.sync_outbox (kind, key, value, wall_ms) "
     "SELECT 's', topic, CASE WHEN is_active THEN 1 ELSE 0 END, ?1 FROM temp.restored_topics",
     true},
    // Sync deletes no topic: one the backup lacks stays as it is everywhere else.
    {"INSERT OR IGNORE INTO main.topics (topic, is_active) "
     "SELECT topic, is_active FROM temp.kept_topics",
     false},
    // Reviews: the kept links name rows of the replaced content too. A review the backup holds
    // keeps its identity where it is still a live review of the same identity.
    {"UPDATE main.sync_reviews SET review_id = NULL WHERE review_id IS NOT NULL", false},
    {"UPDATE main.sync_reviews SET review_id = (SELECT r.review_id FROM temp.restored_reviews r "
     "WHERE r.uid = sync_reviews.uid) "
     "WHERE undone = 0 AND EXISTS (SELECT 1 FROM temp.restored_reviews r "
     "JOIN main.sync_words s ON s.word_id = r.word_id "
     "WHERE r.uid = sync_reviews.uid AND s.uid = sync_reviews.word_uid)",
     false},
    // Reviews of restored words that the backup does not hold are undone.
    {"INSERT INTO main.sync_outbox (kind, key, wall_ms) SELECT 'u', uid, ?1 FROM main.sync_reviews "
     "WHERE undone = 0 AND review_id IS NULL "
     "AND word_uid IN (SELECT uid FROM main.sync_words WHERE word_id IS NOT NULL) "
     "ORDER BY at, uid",
     true},
    {"UPDATE main.sync_reviews SET undone = 1 WHERE undone = 0 AND review_id IS NULL "
     "AND word_uid IN (SELECT uid FROM main.sync_words WHERE word_id IS NOT NULL)",
     false},
    // Reviews the backup holds without a live identity come back as new ones; like reviews
    // recorded when sync starts, the identity begins with the review's time, then its row.
    {"CREATE TEMP TABLE new_reviews AS SELECT printf('%012x%08x', r.at * 1000, "
     "r.review_id % 4294967296) || lower(hex(randomblob(6))) AS uid, s.uid AS word_uid, "
     "r.at AS at, r.grade AS grade, r.review_id AS review_id "
     "FROM temp.restored_reviews r JOIN main.sync_words s ON s.word_id = r.word_id "
     "WHERE NOT EXISTS (SELECT 1 FROM main.sync_reviews x WHERE x.review_id = r.review_id)",
     false},
    {"INSERT INTO main.sync_reviews (uid, word_uid, at, grade, review_id) "
     "SELECT uid, word_uid, at, grade, review_id FROM temp.new_reviews ORDER BY review_id",
     false},
    {"INSERT INTO main.sync_outbox (kind, key, wall_ms) "
     "SELECT 'r', uid, ?1 FROM temp.new_reviews ORDER BY review_id",
     true},
    // Every restored word with reviews is replayed, not only those whose reviews changed: a backup
    // taken before this computer's latest review was set in the merged order holds the memory
    // from before that replay.
    {"CREATE TEMP TABLE replayed AS SELECT DISTINCT word_uid AS uid FROM main.sync_reviews "
     "WHERE word_uid IN (SELECT uid FROM main.sync_words WHERE word_id IS NOT NULL)",
     false},
};

constexpr std::string_view scratch_tables[] = {"restored_words", "restored_reviews",
                                               "restored_topics", "replayed", "new_reviews"};

Result<void> drop_temp(Connection& connection, std::string_view table) {
  return db::execute(connection, "DROP TABLE IF EXISTS temp." + std::string(table));
}

Result<void> drop_kept(Connection& connection) {
  for (const auto table : record_tables) {
    if (auto dropped = drop_temp(connection, "kept_" + std::string(table)); !dropped) {
      return dropped;
    }
  }
  if (auto dropped = drop_temp(connection, "kept_options"); !dropped) return dropped;
  return drop_temp(connection, "kept_topics");
}

Result<bool> kept_anything(Connection& connection) {
  auto row = db::Statement::prepare(
      connection, "SELECT count(*) FROM temp.sqlite_master WHERE name = 'kept_sync_state'");
  if (!row) return row.error();
  if (auto found = row->step(); !found) return found.error();
  auto count = row->integer(0);
  if (!count) return count.error();
  return *count > 0;
}

Result<std::vector<std::string>> replayed_words(Connection& connection) {
  auto rows = db::Statement::prepare(connection, "SELECT uid FROM temp.replayed ORDER BY uid");
  if (!rows) return rows.error();
  std::vector<std::string> words;
  for (;;) {
    auto row = rows->step();
    if (!row) return row.error();
    if (!*row) return words;
    auto uid = rows->text(0);
    if (!uid) return uid.error();
    words.push_back(std::move(*uid));
  }
}

Result<void> put_records_back(Connection& connection) {
  for (const auto table : record_tables) {
    const std::string name(table);
    if (auto cleared = db::execute(connection, "DELETE FROM main." + name); !cleared) {
      return cleared;
    }
    if (auto put = db::execute(connection,
                               "INSERT INTO main." + name + " SELECT * FROM temp.kept_" + name);
        !put) {
      return put;
    }
  }
  if (auto cleared = db::execute(connection, "DELETE FROM main.options WHERE module = 'sync'");
      !cleared) {
    return cleared;
  }
  return db::execute(connection, "INSERT INTO main.options SELECT * FROM temp.kept_options");
}

Result<void> adopt(Connection& connection, std::int64_t now_ms) {
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return transaction.error();
  for (const auto sql : read_restored) {
    if (auto read = db::execute(connection, sql); !read) return read;
  }
  if (auto put = put_records_back(connection); !put) return put;
  if (auto quiet = set_applying(connection, true); !quiet) return quiet;
  for (const auto sql : link_words) {
    if (auto linked = db::execute(connection, sql); !linked) return linked;
  }
  for (const auto& step : record_restore) {
    auto recorded =
        step.at_now ? db::execute(connection, step.sql, now_ms) : db::execute(connection, step.sql);
    if (!recorded) return recorded;
  }
  auto replays = replayed_words(connection);
  if (!replays) return replays.error();
  auto replay = ReviewReplay::prepare(connection);
  if (!replay) return replay.error();
  for (const auto& word_uid : *replays) {
    if (auto replayed = replay->replay_word(word_uid); !replayed) return replayed;
  }
  if (auto loud = set_applying(connection, false); !loud) return loud;
  for (const auto table : scratch_tables) {
    if (auto dropped = drop_temp(connection, table); !dropped) return dropped;
  }
  return transaction->commit();
}

}  // namespace

Result<void> keep_sync_records(Connection& connection) {
  if (auto dropped = drop_kept(connection); !dropped) return dropped;
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return transaction.error();
  auto state = read_device_state(connection);
  if (!state) return state.error();
  if (!state->recording) return {};
  for (const auto table : record_tables) {
    const std::string name(table);
    if (auto kept = db::execute(
            connection, "CREATE TEMP TABLE kept_" + name + " AS SELECT * FROM main." + name);
        !kept) {
      return kept;
    }
  }
  if (auto kept = db::execute(connection,
                              "CREATE TEMP TABLE kept_options AS SELECT * FROM main.options "
                              "WHERE module = 'sync'");
      !kept) {
    return kept;
  }
  if (auto kept = db::execute(connection,
                              "CREATE TEMP TABLE kept_topics AS SELECT topic, is_active "
                              "FROM main.topics WHERE topic IS NOT NULL");
      !kept) {
    return kept;
  }
  return transaction->commit();
}

Result<void> adopt_restored_content(Connection& connection, std::int64_t now_ms) {
  auto kept = kept_anything(connection);
  if (!kept) return kept.error();
  if (!*kept) return {};
  auto adopted = adopt(connection, now_ms);
  auto dropped = drop_kept(connection);
  if (!adopted) return adopted;
  return dropped;
}

}  // namespace lumaquill::sync

/*
 * Turns local edits into rows of the sync_outbox table and later hands those rows out as Change
 * values for the next change file. start_recording finds, by comparing words, topics and reviews
 * with the sync_* tables, what the sync state does not yet know, and queues it unstamped.
 * pack_outbox first runs stamp_chunk, which gives the word, deletion and topic-switch rows hybrid
 * clock stamps in seq order and writes each as the latest known state. It then reads the stamped
 * rows in seq order. forget_pushed deletes those rows only after the file is written, so the order
 * is record, pack, write, forget.
 */
#include "sync/local_changes.h"

#include <set>
#include <string_view>

#include "db/statement.h"
#include "sync/chunked.h"
#include "sync/review_replay.h"
#include "sync/sync_store.h"

namespace lumaquill::sync {
namespace {

using db::Connection;
using db::Statement;

// Words recorded in one turn of a chunk: the chunk takes turns until its time is spent.
constexpr std::int64_t words_per_turn = 500;
// Caps the rows that one call of stamp_chunk reads. A chunk that still had rows returns true, and
// in_chunks calls it again for the rest.
constexpr int rows_per_chunk = 5000;  // the time budget ends most chunks first

// Steps once and reads column 0 without checking that a row came. It is used only with
// coalesce(max(...), 0), which always yields exactly one row.
Result<std::int64_t> single_integer(Connection& connection, std::string_view sql) {
  auto row = Statement::prepare(connection, sql);
  if (!row) return row.error();
  if (auto found = row->step(); !found) return found.error();
  return row->integer(0);
}

// Queues a 'd' row for every identity whose linked word is no longer in words. This must run
// before mark_deleted_words_sql, which clears the word_id this query matches on.
constexpr std::string_view forget_deleted_words_sql = R"sql(
INSERT INTO sync_outbox (kind, key, wall_ms)
SELECT 'd', uid, ?1 FROM sync_words s
WHERE word_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM words w WHERE w.id = s.word_id)
)sql";
// deleted = '' marks a deletion that is still waiting for its stamp. stamp_chunk later replaces
// the '' with the stamp, and only where it is still ''.
constexpr std::string_view mark_deleted_words_sql = R"sql(
UPDATE sync_words SET word_id = NULL, deleted = ''
WHERE word_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM words w WHERE w.id = sync_words.word_id)
)sql";
// A topic switched on here, or switched since the sync state last heard of it. A topic that was
// never switched is not a change: a computer that joins must not switch others' topics off.
constexpr std::string_view changed_topics_sql = R"sql(
INSERT INTO sync_outbox (kind, key, value, wall_ms)
SELECT 's', t.topic, CASE WHEN t.is_active THEN 1 ELSE 0 END, ?1
FROM topics t LEFT JOIN sync_topics s ON s.topic = t.topic
WHERE t.topic IS NOT NULL
  AND ((s.topic IS NULL AND t.is_active) OR
       (s.topic IS NOT NULL AND s.active != (CASE WHEN t.is_active THEN 1 ELSE 0 END)))
  AND NOT EXISTS (SELECT 1 FROM sync_outbox o WHERE o.key = t.topic AND o.kind = 's'
                  AND o.clock IS NULL)
)sql";
// Queues every named topic as 't' on each start. These rows get an empty clock and let other
// computers create the topic row.
constexpr std::string_view every_topic_sql = R"sql(
INSERT INTO sync_outbox (kind, key, wall_ms) SELECT 't', topic, ?1 FROM topics WHERE topic IS NOT NULL
)sql";
// The uid is 12 hex digits of now_ms (?3), 8 hex digits of the id modulo 2^32 and 12 random hex
// digits, 32 in all. Only words in (?1, ?2] that have no identity yet get one.
constexpr std::string_view new_identities_sql = R"sql(
INSERT INTO sync_words (uid, word_id)
SELECT printf('%012x%08x', ?3, id % 4294967296) || lower(hex(randomblob(6))), id FROM words w
WHERE id > ?1 AND id <= ?2 AND NOT EXISTS (SELECT 1 FROM sync_words s WHERE s.word_id = w.id)
)sql";
// Each word in the range yields three candidate rows, one each for word, meaning and topic. A row
// is queued only when its value differs from the last recorded one, where IS treats two NULLs as
// equal, and no unstamped change of that field is already waiting. A new identity has no
// sync_fields, so all three of its fields are queued.
constexpr std::string_view changed_fields_sql = R"sql(
INSERT INTO sync_outbox (kind, key, field, value, wall_ms)
SELECT 'w', uid, field, value, ?3 FROM (
  SELECT s.uid AS uid, f.n AS n, f.field AS field, w.id AS id,
         CASE f.n WHEN 1 THEN w.word WHEN 2 THEN w.meaning ELSE w.topic END AS value
  FROM words w JOIN sync_words s ON s.word_id = w.id
  CROSS JOIN (SELECT 1 AS n, 'word' AS field UNION ALL SELECT 2, 'meaning'
              UNION ALL SELECT 3, 'topic') AS f
  WHERE w.id > ?1 AND w.id <= ?2) AS c
WHERE NOT EXISTS (SELECT 1 FROM sync_fields x WHERE x.uid = c.uid AND x.field = c.field
                  AND x.value IS c.value)
  AND NOT EXISTS (SELECT 1 FROM sync_outbox o WHERE o.key = c.uid AND o.field = c.field
                  AND o.clock IS NULL)
ORDER BY id, n
)sql";
// Reviews made while recording was off. Their identity starts with their time, then their row.
constexpr std::string_view new_reviews_sql = R"sql(
INSERT INTO sync_reviews (uid, word_uid, at, grade, review_id)
SELECT printf('%012x%08x', r.reviewed_at * 1000, r.id % 4294967296) || lower(hex(randomblob(6))),
       s.uid, r.reviewed_at, r.grade, r.id
FROM word_reviews r JOIN sync_words s ON s.word_id = r.word_id
WHERE r.word_id > ?1 AND r.word_id <= ?2
  AND NOT EXISTS (SELECT 1 FROM sync_reviews x WHERE x.review_id = r.id)
ORDER BY r.id
)sql";
// Queues an 'r' row for each review row added after rowid ?1, in rowid order.
constexpr std::string_view new_review_changes_sql = R"sql(
INSERT INTO sync_outbox (kind, key, wall_ms)
SELECT 'r', uid, ?2 FROM sync_reviews WHERE rowid > ?1 ORDER BY rowid
)sql";

// Identities must be made before fields are compared, because changed_fields_sql joins on
// sync_words and would skip words that do not have one yet.
Result<bool> record_word_range(Connection& connection, std::int64_t from, std::int64_t to,
                               std::int64_t now_ms) {
  if (auto made = db::execute(connection, new_identities_sql, from, to, now_ms); !made) {
    return made.error();
  }
  if (auto fields = db::execute(connection, changed_fields_sql, from, to, now_ms); !fields) {
    return fields.error();
  }
  // The highest review rowid before the insert. New rows get rowids above it, so only the reviews
  // recorded by this call are queued below.
  auto last_review = single_integer(connection, "SELECT coalesce(max(rowid), 0) FROM sync_reviews");
  if (!last_review) return last_review.error();
  if (auto reviews = db::execute(connection, new_reviews_sql, from, to); !reviews) {
    return reviews.error();
  }
  if (auto changes = db::execute(connection, new_review_changes_sql, *last_review, now_ms);
      !changes) {
    return changes.error();
  }
  return true;
}

// Gives stamps to a chunk of unstamped outbox rows; false once none is left.
Result<bool> stamp_chunk(Connection& connection, const Chunk& chunk) {
  // The stored clock and device id. Every stamp in the chunk continues from this clock, and the
  // advanced clock is written back once at the end.
  auto state = read_device_state(connection);
  if (!state) return state.error();
  auto rows = db::prepare_bound(connection,
                                "SELECT seq, kind, key, field, value, wall_ms FROM sync_outbox "
                                "WHERE clock IS NULL ORDER BY seq LIMIT ?1",
                                std::int64_t{rows_per_chunk});
  if (!rows) return rows.error();
  auto stamp = Statement::prepare(connection, "UPDATE sync_outbox SET clock = ?1 WHERE seq = ?2");
  auto field = Statement::prepare(
      connection,
      "INSERT OR REPLACE INTO sync_fields (uid, field, value, clock) VALUES (?1, ?2, ?3, ?4)");
  auto deleted = Statement::prepare(
      connection, "UPDATE sync_words SET deleted = ?1 WHERE uid = ?2 AND deleted = ''");
  auto forget = Statement::prepare(connection, "DELETE FROM sync_fields WHERE uid = ?1");
  auto topic = Statement::prepare(
      connection, "INSERT OR REPLACE INTO sync_topics (topic, active, clock) VALUES (?1, ?2, ?3)");
  // The word of a review made here that another computer's review sorts after: rare (a clock
  // ahead elsewhere). Reviews made here come in time order, so their memory is already right.
  auto reviewed = Statement::prepare(
      connection,
      "SELECT r.word_uid FROM sync_reviews r WHERE r.uid = ?1 AND EXISTS (SELECT 1 FROM "
      "sync_reviews o WHERE o.word_uid = r.word_uid AND o.undone = 0 AND (o.at > r.at OR "
      "(o.at = r.at AND o.uid > r.uid)) AND NOT EXISTS (SELECT 1 FROM sync_outbox x "
      "WHERE x.key = o.uid AND x.kind = 'r'))");
  if (!stamp || !field || !deleted || !forget || !topic || !reviewed) {
    return Error{"could not prepare the outbox statements"};
  }
  // Words whose review memory must be rebuilt. Being a set, each word is replayed at most once per
  // chunk.
  std::set<std::string> replays;
  ClockState clock = state->clock;
  bool any = false;
  for (;;) {
    auto row = rows->step();
    if (!row) return row.error();
    if (!*row) break;
    any = true;
    auto seq = rows->integer(0);
    auto kind = rows->text(1);
    auto key = rows->text(2);
    auto wall = rows->integer(5);
    if (!seq || !kind || !key || !wall) return Error{"the sync outbox is damaged"};
    std::string text;
    Result<void> done;
    // Only word, deletion and topic-switch rows get a real stamp. Any other kind keeps an empty
    // text, which still counts as stamped because clock IS NOT NULL. Each tick uses the row's own
    // wall_ms, so stamps rise strictly in seq order.
    if (*kind == "w" || *kind == "d" || *kind == "s") {
      clock = tick(clock, *wall);
      text = Stamp{clock.ms, clock.counter, state->device_id}.text();
    }
    // Records the stamped value as the field's latest known state. The apply side compares
    // incoming clocks against this state.
    if (*kind == "w") {
      auto name = rows->text(3);
      auto value = rows->optional_text(4);
      if (!name || !value) return Error{"the sync outbox is damaged"};
      done = *value ? run_again(*field, std::string_view(*key), std::string_view(*name),
                                std::string_view(**value), std::string_view(text))
                    : run_again(*field, std::string_view(*key), std::string_view(*name),
                                std::nullopt, std::string_view(text));
    } else if (*kind == "d") {
      // The deletion's stamp goes onto the identity, and the word's recorded fields are dropped.
      done = run_again(*deleted, std::string_view(text), std::string_view(*key));
      if (done) done = run_again(*forget, std::string_view(*key));
    } else if (*kind == "s") {
      auto active = rows->integer(4);
      if (!active) return active.error();
      done = run_again(*topic, std::string_view(*key), *active, std::string_view(text));
    } else if (*kind == "r") {
      // A found row means some non-undone review of the same word sorts after this one (a later
      // time, or the same time with a greater uid) and is not queued here, so it came from
      // elsewhere.
      if (auto bound = reviewed->bind(1, std::string_view(*key)); !bound) return bound.error();
      auto found = reviewed->step();
      if (!found) return found.error();
      if (*found) {
        auto word_uid = reviewed->text(0);
        if (word_uid) replays.insert(*word_uid);
      }
      if (auto reset = reviewed->reset(); !reset) return reset.error();
    }
    if (!done) return done.error();
    // The row is marked with its clock only after its effect on the sync state succeeded.
    if (auto stamped = run_again(*stamp, std::string_view(text), *seq); !stamped) {
      return stamped.error();
    }
    // Checked after each row, so every chunk makes progress on at least one row.
    if (chunk.spent()) break;
  }
  // No unstamped rows were left, so in_chunks can stop.
  if (!any) return false;
  // The memory here becomes the merged order's too.
  if (auto quiet = set_applying(connection, true); !quiet) return quiet.error();
  if (!replays.empty()) {
    auto replay = ReviewReplay::prepare(connection);
    if (!replay) return replay.error();
    for (const auto& word_uid : replays) {
      if (auto replayed = replay->replay_word(word_uid); !replayed) return replayed.error();
    }
  }
  if (auto loud = set_applying(connection, false); !loud) return loud.error();
  // The clock is written once, after every row in the chunk has been stamped from it.
  if (auto written = write_clock(connection, clock); !written) return written.error();
  return true;
}

// Columns are 0 seq, 1 kind, 2 key, 3 field, 4 value, 5 clock, then 6 word_uid, 7 at and 8 grade
// from the review join. Any kind other than w, d, s, u or t is read as a review.
Result<std::optional<Change>> read_packed_row(const Statement& rows) {
  using Read = std::optional<Change>;
  auto kind = rows.text(1);
  auto key = rows.text(2);
  auto clock = rows.text(5);
  if (!kind || !key || !clock) return Error{"the sync outbox is damaged"};
  if (*kind == "w") {
    auto field = rows.text(3);
    auto value = rows.optional_text(4);
    if (!field || !value) return Error{"the sync outbox is damaged"};
    return Read(FieldChange{*key, *field, *value, *clock});
  }
  if (*kind == "d") return Read(Deletion{*key, *clock});
  if (*kind == "s") {
    auto active = rows.integer(4);
    if (!active) return active.error();
    return Read(TopicSwitch{*key, *active != 0, *clock});
  }
  if (*kind == "u") return Read(UndoChange{*key});
  if (*kind == "t") return Read(TopicAdded{*key});
  // The LEFT JOIN found no review for this 'r' row. The row yields nothing, but its seq still
  // counts toward last_seq.
  if (rows.is_null(6)) return Read();  // a review whose record is gone
  auto word_uid = rows.text(6);
  auto at = rows.integer(7);
  auto grade = rows.text(8);
  if (!word_uid || !at || !grade) return Error{"the sync reviews are damaged"};
  return Read(ReviewChange{*key, *word_uid, *at, *grade});
}

}  // namespace

// The first pass does the table-wide steps in one transaction and notes the highest word id. The
// second pass walks word ids in slices of words_per_turn across as many chunks as the budget
// needs.
Result<void> start_recording(db::DbState& db, std::int64_t now_ms) {
  std::int64_t last_word = 0;
  // Returning false ends in_chunks after this single call.
  auto begun = in_chunks(db, [&](Connection& connection, const Chunk&) -> Result<bool> {
    if (auto on = db::execute(connection, "UPDATE sync_state SET recording = 1"); !on) {
      return on.error();
    }
    if (auto gone = db::execute(connection, forget_deleted_words_sql, now_ms); !gone) {
      return gone.error();
    }
    if (auto marked = db::execute(connection, mark_deleted_words_sql); !marked) {
      return marked.error();
    }
    if (auto known = db::execute(connection, every_topic_sql, now_ms); !known) {
      return known.error();
    }
    if (auto topics = db::execute(connection, changed_topics_sql, now_ms); !topics) {
      return topics.error();
    }
    auto last = single_integer(connection, "SELECT coalesce(max(id), 0) FROM words");
    if (!last) return last.error();
    last_word = *last;
    return false;
  });
  if (!begun) return begun;
  // from is captured by reference, so each new chunk resumes at the slice where the previous one
  // stopped.
  std::int64_t from = 0;
  return in_chunks(db, [&](Connection& connection, const Chunk& chunk) -> Result<bool> {
    do {
      // Example: with last_word 1200 the slices are (0,500], (500,1000] and (1000,1500]. After the
      // third, from is 1500 and the pass ends. With no words, one slice (0,500] runs.
      const std::int64_t to = from + words_per_turn;
      auto recorded = record_word_range(connection, from, to, now_ms);
      if (!recorded) return recorded;
      from = to;
    } while (from < last_word && !chunk.spent());
    // True asks in_chunks for another chunk.
    return from < last_word;
  });
}

// Both updates run in one chunk. Unsent and unstamped rows alike are dropped.
Result<void> stop_recording(db::DbState& db) {
  return in_chunks(db, [](Connection& connection, const Chunk&) -> Result<bool> {
    if (auto off = db::execute(connection, "UPDATE sync_state SET recording = 0"); !off) {
      return off.error();
    }
    if (auto cleared = db::execute(connection, "DELETE FROM sync_outbox"); !cleared) {
      return cleared.error();
    }
    return false;
  });
}

// Every row is inserted with a clock already set: the stored stamp, or '' for topics, reviews and
// undos. stamp_chunk therefore leaves these rows alone, and wall_ms 0 is never used. Reviews still
// waiting for their record (word_uid '') are not queued.
Result<void> republish_everything(db::DbState& db) {
  static constexpr std::string_view statements[] = {
      "INSERT INTO sync_outbox (kind, key, field, value, wall_ms, clock) "
      "SELECT 'w', uid, field, value, 0, clock FROM sync_fields ORDER BY clock",
      "INSERT INTO sync_outbox (kind, key, wall_ms, clock) "
      "SELECT 'd', uid, 0, deleted FROM sync_words WHERE deleted IS NOT NULL AND deleted != ''",
      "INSERT INTO sync_outbox (kind, key, wall_ms, clock) "
      "SELECT 't', topic, 0, '' FROM topics WHERE topic IS NOT NULL",
      "INSERT INTO sync_outbox (kind, key, value, wall_ms, clock) "
      "SELECT 's', topic, active, 0, clock FROM sync_topics",
      "INSERT INTO sync_outbox (kind, key, wall_ms, clock) "
      "SELECT 'r', uid, 0, '' FROM sync_reviews WHERE word_uid != ''",
      "INSERT INTO sync_outbox (kind, key, wall_ms, clock) "
      "SELECT 'u', uid, 0, '' FROM sync_reviews WHERE undone = 1",
  };
  // All six statements run in a single transaction.
  return in_chunks(db, [](Connection& connection, const Chunk&) -> Result<bool> {
    for (const auto sql : statements) {
      if (auto put = db::execute(connection, sql); !put) return put.error();
    }
    return false;
  });
}

// Stamping finishes first, in its own chunks, so that every row read below has its clock.
Result<Packed> pack_outbox(db::DbState& db, std::size_t max_changes) {
  if (auto stamped = in_chunks(db, stamp_chunk); !stamped) return stamped.error();
  Packed packed;
  bool more = true;
  // Each pass takes the lock anew and reads only what is still allowed, starting after last_seq.
  // Example: max_changes 1000, a first chunk that stops at 400 rows, and the next query asks for
  // 600 rows past that seq. A pass that reads no rows ends the loop.
  while (more && packed.changes.size() < max_changes) {
    let_others_in(db);
    auto guard = db.lock();
    if (!guard) return guard.error();
    const Chunk chunk = Chunk::reading();
    auto rows = db::prepare_bound(
        **guard,
        // "+o.clock" keeps the clock index out: the rows are read in their own order, from where
        // the last chunk stopped, instead of all being sorted again for every chunk.
        "SELECT o.seq, o.kind, o.key, o.field, o.value, o.clock, r.word_uid, r.at, r.grade "
        "FROM sync_outbox o LEFT JOIN sync_reviews r ON o.kind = 'r' AND r.uid = o.key "
        "WHERE +o.clock IS NOT NULL AND o.seq > ?1 ORDER BY o.seq LIMIT ?2",
        packed.last_seq, std::int64_t(max_changes - packed.changes.size()));
    if (!rows) return rows.error();
    more = false;
    for (;;) {
      auto row = rows->step();
      if (!row) return row.error();
      if (!*row) break;
      more = true;
      auto seq = rows->integer(0);
      if (!seq) return seq.error();
      // last_seq advances even for rows that yield no change, so forget_pushed removes them too.
      packed.last_seq = *seq;
      auto change = read_packed_row(*rows);
      if (!change) return change.error();
      if (*change) packed.changes.push_back(std::move(**change));
      if (chunk.spent()) break;
    }
  }
  return packed;
}

Result<void> forget_pushed(db::DbState& db, std::int64_t last_seq, std::int64_t number,
                           std::int64_t size) {
  bool first = true;
  return in_chunks(db, [&](Connection& connection, const Chunk& chunk) -> Result<bool> {
    // The file number and its size are noted only in the first chunk. Later chunks only continue
    // deleting.
    if (first) {
      first = false;
      if (auto next = db::execute(connection, "UPDATE sync_state SET next_number = ?1", number + 1);
          !next) {
        return next.error();
      }
      if (auto noted = db::execute(connection,
                                   "INSERT OR REPLACE INTO sync_written (number, size) "
                                   "VALUES (?1, ?2)",
                                   number, size);
          !noted) {
        return noted.error();
      }
    }
    // Turns of 500 rows until the chunk's time is spent, not a fixed count: on a busy computer a
    // few thousand deletions (each in the table and two indexes) outlast the budget many times.
    auto removed = db::prepare_bound(connection,
                                     "DELETE FROM sync_outbox WHERE seq IN (SELECT seq FROM "
                                     "sync_outbox WHERE seq <= ?1 AND clock IS NOT NULL LIMIT 500)",
                                     last_seq);
    if (!removed) return removed.error();
    // Only stamped rows up to last_seq go. Rows queued after the pack stay for the next file. A
    // turn that deletes nothing ends the work, and otherwise true asks for another chunk.
    do {
      if (auto ran = run_again(*removed); !ran) return ran.error();
      if (removed->changes() == 0) return false;
    } while (!chunk.spent());
    return true;
  });
}

}  // namespace lumaquill::sync

/*
 * Applies a change file from another computer to the local database in budgeted chunks.
 * apply_change_file prepares an Applier per chunk and applies the file's changes in order. It then
 * replays the review memory of each word the changes touched, and last calls finish_file to
 * advance the local clock and store the sender's next file number. Applier settles field and topic
 * conflicts by comparing stamp texts, and a local change still waiting for its stamp always wins.
 * A deletion is final, and a word is only created once all three of its fields have arrived.
 */
#include "sync/remote_changes.h"

#include <sqlite3.h>

#include <set>

#include "db/statement.h"
#include "sync/chunked.h"
#include "sync/review_replay.h"
#include "sync/sync_store.h"

namespace lumaquill::sync {
namespace {

using db::Connection;
using db::Statement;

// The statements of one chunk, prepared once for all its changes.
class Applier {
 public:
  // `replays` gathers the words whose memory must be replayed once the file is in.
  static Result<Applier> prepare(Connection& connection, std::set<std::string>& replays) {
    // Fills each optional slot by preparing the SQL paired with it in sql_. The first failure
    // stops preparation and returns the error.
    Applier applier(connection, replays);
    for (auto& [slot, sql] : applier.sql_) {
      auto statement = Statement::prepare(connection, sql);
      if (!statement) return statement.error();
      slot->emplace(std::move(*statement));
    }
    return applier;
  }

  // Dispatches on the variant's alternative to the matching apply_one overload.
  Result<void> apply(const Change& change) {
    return std::visit([this](const auto& c) { return apply_one(c); }, change);
  }


 private:
  Applier(Connection& connection, std::set<std::string>& replays)
      : connection_(&connection), replays_(&replays) {}

  // The order of checks is: a deleted word ignores all edits, then an unstamped local edit of the
  // same field wins, then only a later clock replaces the stored one.
  Result<void> apply_one(const FieldChange& change) {
    auto known = identity(change.uid);
    if (!known) return known.error();
    if (known->deleted) return {};
    auto waiting = exists(*pending_, change.uid, change.field, "w");
    if (!waiting) return waiting.error();
    if (*waiting) return {};
    // A clock equal to the stored one is not later, so reapplying a file leaves fields untouched.
    auto newer = later_than_stored(*field_clock_, change.clock, change.uid, change.field);
    if (!newer || !*newer) return newer ? Result<void>() : newer.error();
    auto stored = change.value ? run_again(*store_field_, std::string_view(change.uid),
                                           std::string_view(change.field),
                                           std::string_view(*change.value),
                                           std::string_view(change.clock))
                               : run_again(*store_field_, std::string_view(change.uid),
                                           std::string_view(change.field), std::nullopt,
                                           std::string_view(change.clock));
    if (!stored) return stored;
    // An unknown uid gets a bare identity, which materialise links to a word once its three fields
    // are in.
    if (!known->exists) {
      if (auto added = run_again(*add_identity_, std::string_view(change.uid)); !added) {
        return added;
      }
    }
    if (!known->word_id) return materialise(change.uid);
    // Any field name other than "word" or "meaning" updates the topic column.
    Statement& update = change.field == "word"      ? *set_word_
                        : change.field == "meaning" ? *set_meaning_
                                                    : *set_topic_;
    auto updated = change.value ? run_again(update, std::string_view(*change.value), *known->word_id)
                                : run_again(update, std::nullopt, *known->word_id);
    return updated;
  }

  // A deletion applies whatever its clock, and later edits to the uid are dropped because its
  // identity is marked deleted.
  Result<void> apply_one(const Deletion& change) {
    auto known = identity(change.uid);
    if (!known) return known.error();
    if (known->deleted) return {};
    if (known->word_id) {
      if (auto removed = run_again(*delete_word_, *known->word_id); !removed) return removed;
    }
    // INSERT OR REPLACE creates the identity if this computer never knew the word.
    if (auto marked = run_again(*mark_deleted_, std::string_view(change.uid),
                                std::string_view(change.clock));
        !marked) {
      return marked;
    }
    return run_again(*forget_fields_, std::string_view(change.uid));
  }

  // A topic switch works like a field change: a local switch awaiting its stamp wins, and
  // otherwise only a later clock is stored and applied.
  Result<void> apply_one(const TopicSwitch& change) {
    auto waiting = exists(*pending_, change.topic, std::nullopt, "s");
    if (!waiting) return waiting.error();
    if (*waiting) return {};
    auto newer = later_than_stored(*topic_clock_, change.clock, change.topic, std::nullopt);
    if (!newer || !*newer) return newer ? Result<void>() : newer.error();
    const std::int64_t active = change.active ? 1 : 0;
    if (auto stored = run_again(*store_topic_, std::string_view(change.topic), active,
                                std::string_view(change.clock));
        !stored) {
      return stored;
    }
    if (auto switched = run_again(*switch_topic_, active, std::string_view(change.topic));
        !switched) {
      return switched;
    }
    // sqlite3_changes reports the rows touched by the UPDATE just run. Zero means the topic has no
    // row here yet, so one is inserted with the switch's state.
    if (sqlite3_changes(connection_->get()) > 0) return {};
    return run_again(*insert_topic_, std::string_view(change.topic), active);
  }

  // Added topics start inactive, and an existing row is kept as it is.
  Result<void> apply_one(const TopicAdded& change) {
    return run_again(*add_topic_, std::string_view(change.topic));
  }

  Result<void> apply_one(const ReviewChange& change) {
    // A review the record already holds is left unchanged, unless it is a placeholder left by an
    // earlier undo (word_uid ''), which this review fills in.
    if (auto added = run_again(*add_review_, std::string_view(change.uid),
                               std::string_view(change.word_uid), change.at,
                               std::string_view(change.grade));
        !added) {
      return added;
    }
    // Even when known already: a file read again after a crash replays what it touched.
    replays_->insert(change.word_uid);
    return {};
  }

  // An undo that arrives before its review inserts a placeholder row marked undone. A later
  // ReviewChange fills in that row.
  Result<void> apply_one(const UndoChange& change) {
    if (auto undone = run_again(*undo_review_, std::string_view(change.uid)); !undone) {
      return undone;
    }
    auto word = text_of(*review_word_, change.uid);
    if (!word) return word.error();
    // A placeholder has an empty word_uid, so there is no word to replay yet.
    if (*word && !(*word)->empty()) replays_->insert(**word);
    return {};
  }

  // exists is true when the uid has a sync_words row. deleted is true when that row's deleted
  // column is non-NULL, which includes a local deletion whose stamp is still ''. word_id is set
  // while the uid is linked to a word here.
  struct Identity {
    bool exists = false;
    bool deleted = false;
    std::optional<std::int64_t> word_id;
  };

  // Each helper binds, steps and resets its statement before returning, so the same prepared
  // statement can be reused for the next change.
  Result<Identity> identity(const std::string& uid) {
    Statement& row = *identity_;
    if (auto bound = row.bind(1, std::string_view(uid)); !bound) return bound.error();
    Identity found;
    auto step = row.step();
    if (!step) return step.error();
    if (*step) {
      found.exists = true;
      found.deleted = !row.is_null(1);
      if (!row.is_null(0)) {
        auto id = row.integer(0);
        if (!id) return id.error();
        found.word_id = *id;
      }
    }
    if (auto reset = row.reset(); !reset) return reset.error();
    return found;
  }

  // Gives column 0 of the first row, or nullopt when no row exists.
  Result<std::optional<std::string>> text_of(Statement& query, const std::string& key) {
    if (auto bound = query.bind(1, std::string_view(key)); !bound) return bound.error();
    std::optional<std::string> text;
    auto step = query.step();
    if (!step) return step.error();
    if (*step) {
      auto value = query.text(0);
      if (!value) return value.error();
      text = *value;
    }
    if (auto reset = query.reset(); !reset) return reset.error();
    return text;
  }

  Result<bool> exists(Statement& query, const std::string& key,
                      const std::optional<std::string>& field, std::string_view kind) {
    auto bound = query.bind(1, std::string_view(key));
    // Topic lookups pass no field, and NULL is bound so that "field IS ?2" matches rows without
    // one.
    if (bound) bound = field ? query.bind(2, std::string_view(*field)) : query.bind(2, std::nullopt);
    if (bound) bound = query.bind(3, kind);
    if (!bound) return bound.error();
    auto step = query.step();
    if (!step) return step.error();
    const bool found = *step;
    if (auto reset = query.reset(); !reset) return reset.error();
    return found;
  }

  // True when `clock` is later than the stored one (or none is stored).
  Result<bool> later_than_stored(Statement& query, const std::string& clock, const std::string& key,
                                 const std::optional<std::string>& field) {
    auto bound = query.bind(1, std::string_view(key));
    // The topic clock query has only ?1, so ?2 is bound only for fields.
    if (bound && field) bound = query.bind(2, std::string_view(*field));
    if (!bound) return bound.error();
    auto step = query.step();
    if (!step) return step.error();
    bool later = true;
    if (*step) {
      auto stored = query.text(0);
      if (!stored) return stored.error();
      // The strings compare as the stamps do. Example: "...0000000000005000008<id>" is later than
      // "...0000000000005000007<id>".
      later = clock > *stored;
    }
    if (auto reset = query.reset(); !reset) return reset.error();
    return later;
  }

  // Adds the word once its three fields are known (its creation brings them together). Its
  // topic's row comes as the TopicAdded of the computer that made it, as it was made there.
  Result<void> materialise(const std::string& uid) {
    // All three field rows must exist, and word and meaning must be non-NULL. The topic may be
    // NULL.
    Statement& fields = *all_fields_;
    if (auto bound = fields.bind(1, std::string_view(uid)); !bound) return bound.error();
    std::optional<std::string> word, meaning, topic;
    int found = 0;
    for (;;) {
      auto step = fields.step();
      if (!step) return step.error();
      if (!*step) break;
      auto name = fields.text(0);
      auto value = fields.optional_text(1);
      if (!name || !value) return Error{"the sync fields are damaged"};
      ++found;
      if (*name == "word") word = *value;
      if (*name == "meaning") meaning = *value;
      if (*name == "topic") topic = *value;
    }
    if (auto reset = fields.reset(); !reset) return reset.error();
    // Fewer fields means the word stays unmaterialised, and a later FieldChange for the uid tries
    // again.
    if (found < 3 || !word || !meaning) return {};
    auto inserted = topic ? run_again(*insert_word_, std::string_view(*word),
                                      std::string_view(*meaning), std::string_view(*topic))
                          : run_again(*insert_word_, std::string_view(*word),
                                      std::string_view(*meaning), std::nullopt);
    if (!inserted) return inserted;
    // The new row's id comes from the INSERT just run on this connection, and it is linked to the
    // uid next.
    const std::int64_t id = sqlite3_last_insert_rowid(connection_->get());
    if (auto linked = run_again(*link_word_, id, std::string_view(uid)); !linked) return linked;
    // A new word has no memory yet: only reviews that arrived before it give it one.
    auto reviewed = text_of(*any_review_, uid);
    if (!reviewed) return reviewed.error();
    if (*reviewed) replays_->insert(uid);
    return {};
  }

  Connection* connection_;
  std::set<std::string>* replays_;
  std::optional<Statement> identity_, pending_, field_clock_, store_field_, add_identity_,
      set_word_, set_meaning_, set_topic_, add_topic_, delete_word_, mark_deleted_,
      forget_fields_, topic_clock_, store_topic_, switch_topic_, insert_topic_, add_review_,
      undo_review_, review_word_, all_fields_, insert_word_, link_word_, any_review_;
  // Pairs every statement slot with its SQL, so that prepare can fill all 23 slots in one loop.
  const std::pair<std::optional<Statement>*, std::string_view> sql_[23] = {
      {&identity_, "SELECT word_id, deleted FROM sync_words WHERE uid = ?1"},
      {&pending_,
       "SELECT 1 FROM sync_outbox WHERE key = ?1 AND field IS ?2 AND kind = ?3 AND clock IS NULL"},
      {&field_clock_, "SELECT clock FROM sync_fields WHERE uid = ?1 AND field = ?2"},
      {&store_field_,
       "INSERT OR REPLACE INTO sync_fields (uid, field, value, clock) VALUES (?1, ?2, ?3, ?4)"},
      {&add_identity_, "INSERT INTO sync_words (uid) VALUES (?1)"},
      {&set_word_, "UPDATE words SET word = ?1 WHERE id = ?2"},
      {&set_meaning_, "UPDATE words SET meaning = ?1 WHERE id = ?2"},
      {&set_topic_, "UPDATE words SET topic = ?1 WHERE id = ?2"},
      {&add_topic_, "INSERT OR IGNORE INTO topics (topic, is_active) VALUES (?1, 0)"},
      {&delete_word_, "DELETE FROM words WHERE id = ?1"},
      {&mark_deleted_,
       "INSERT OR REPLACE INTO sync_words (uid, word_id, deleted) VALUES (?1, NULL, ?2)"},
      {&forget_fields_, "DELETE FROM sync_fields WHERE uid = ?1"},
      {&topic_clock_, "SELECT clock FROM sync_topics WHERE topic = ?1"},
      {&store_topic_,
       "INSERT OR REPLACE INTO sync_topics (topic, active, clock) VALUES (?1, ?2, ?3)"},
      {&switch_topic_, "UPDATE topics SET is_active = ?1 WHERE topic = ?2"},
      {&insert_topic_, "INSERT INTO topics (topic, is_active) VALUES (?1, ?2)"},
      {&add_review_,
       "INSERT INTO sync_reviews (uid, word_uid, at, grade) VALUES (?1, ?2, ?3, ?4) "
       "ON CONFLICT (uid) DO UPDATE SET word_uid = excluded.word_uid, at = excluded.at, "
       "grade = excluded.grade WHERE sync_reviews.word_uid = ''"},
      {&undo_review_,
       "INSERT INTO sync_reviews (uid, word_uid, at, grade, undone) VALUES (?1, '', 0, 'good', 1) "
       "ON CONFLICT (uid) DO UPDATE SET undone = 1 WHERE undone = 0"},
      {&review_word_, "SELECT word_uid FROM sync_reviews WHERE uid = ?1"},
      {&all_fields_, "SELECT field, value FROM sync_fields WHERE uid = ?1"},
      {&insert_word_, "INSERT INTO words (word, meaning, topic) VALUES (?1, ?2, ?3)"},
      {&link_word_, "UPDATE sync_words SET word_id = ?1 WHERE uid = ?2"},
      {&any_review_, "SELECT word_uid FROM sync_reviews WHERE word_uid = ?1 LIMIT 1"},
  };
};

// The latest clock among the changes that carry one, by string order, which matches stamp order.
// When no change carries a clock or it cannot be parsed, the result is {0, 0}, and receive then
// leaves a clock past zero unchanged.
ClockState latest_stamp(const ChangeFile& file) {
  std::string latest;
  for (const auto& change : file.changes) {
    std::visit(
        [&](const auto& c) {
          if constexpr (requires { c.clock; }) {
            if (c.clock > latest) latest = c.clock;
          }
        },
        change);
  }
  const auto stamp = parse_stamp(latest);
  return stamp ? ClockState{stamp->ms, stamp->counter} : ClockState{};
}

// Runs in the same chunk as the file's last replay, so the sender's next_number only advances
// together with the file's final writes. A file cut off before then is read again.
Result<void> finish_file(Connection& connection, const ChangeFile& file, std::int64_t now_ms) {
  auto state = read_device_state(connection);
  if (!state) return state.error();
  const ClockState clock = receive(state->clock, latest_stamp(file), now_ms);
  if (auto written = write_clock(connection, clock); !written) return written;
  return db::execute(connection,
                     "INSERT INTO sync_peers (device_id, name, next_number, last_change_ms) "
                     "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (device_id) DO UPDATE SET "
                     "name = excluded.name, next_number = excluded.next_number, "
                     "last_change_ms = excluded.last_change_ms",
                     std::string_view(file.device), std::string_view(file.device_name),
                     file.number + 1, file.written_ms);
}

}  // namespace

// next, replays, replay and replays_started live outside the lambda, so each chunk resumes where
// the previous one stopped.
Result<void> apply_change_file(db::DbState& db, const ChangeFile& file, std::int64_t now_ms) {
  std::size_t next = 0;
  std::set<std::string> replays;
  // On the still-empty set this is end(). The iterator is taken again once all changes are in.
  auto replay = replays.begin();
  bool replays_started = false;
  return in_chunks(db, [&](Connection& connection, const Chunk& chunk) -> Result<bool> {
    if (auto quiet = set_applying(connection, true); !quiet) return quiet.error();
    if (next < file.changes.size()) {
      auto applier = Applier::prepare(connection, replays);
      if (!applier) return applier.error();
      while (next < file.changes.size()) {
        if (auto applied = applier->apply(file.changes[next++]); !applied) return applied.error();
        // The budget is checked only on every 64th change, when next & 63 is 0.
        if ((next & 63) == 0 && chunk.spent()) break;
      }
    }
    // Each word once, after all of the file's reviews are in.
    if (next == file.changes.size()) {
      // The iterator is taken once, after the last change has added its words, and later chunks
      // continue from it.
      if (!replays_started) {
        replays_started = true;
        replay = replays.begin();
      }
      if (replay != replays.end()) {
        auto replayer = ReviewReplay::prepare(connection);
        if (!replayer) return replayer.error();
        // The budget is checked before each word, so a chunk may go on to the next one after any
        // word.
        for (; replay != replays.end() && !chunk.spent(); ++replay) {
          if (auto replayed = replayer->replay_word(*replay); !replayed) return replayed.error();
        }
      }
    }
    // An empty file reaches this point in its first chunk, with nothing to replay.
    const bool done = replays_started && replay == replays.end();
    if (done) {
      if (auto finished = finish_file(connection, file, now_ms); !finished) {
        return finished.error();
      }
    }
    // Every chunk ends with applying switched off again. True asks in_chunks for another chunk.
    if (auto loud = set_applying(connection, false); !loud) return loud.error();
    return !done;
  });
}

}  // namespace lumaquill::sync

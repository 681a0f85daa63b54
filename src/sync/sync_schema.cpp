#include "sync/sync_schema.h"

#include <array>
#include <string_view>

namespace lumaquill::sync {
namespace {

// Triggers may not call functions of the app (other programs write the tables too), so they
// record the wall time with SQLite's own clock and the clock is given at packing time.
#define LQ_WALL_MS "CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)"
#define LQ_RECORDING "(SELECT recording AND NOT applying FROM sync_state WHERE id = 1)"

constexpr std::array<std::string_view, 21> statements = {
    "CREATE TABLE IF NOT EXISTS sync_state (\n"
    "    id INTEGER PRIMARY KEY CHECK (id = 1),\n"
    "    device_id TEXT NOT NULL,\n"
    "    recording INTEGER NOT NULL DEFAULT 0,\n"
    "    applying INTEGER NOT NULL DEFAULT 0,\n"
    "    next_number INTEGER NOT NULL DEFAULT 1,\n"
    "    clock_ms INTEGER NOT NULL DEFAULT 0,\n"
    "    clock_counter INTEGER NOT NULL DEFAULT 0\n"
    ")",
    "INSERT OR IGNORE INTO sync_state (id, device_id) VALUES (1, lower(hex(randomblob(16))))",
    "CREATE TABLE IF NOT EXISTS sync_words (\n"
    "    uid TEXT PRIMARY KEY,\n"
    "    word_id INTEGER UNIQUE,\n"
    "    deleted TEXT\n"
    ")",
    "CREATE TABLE IF NOT EXISTS sync_fields (\n"
    "    uid TEXT NOT NULL,\n"
    "    field TEXT NOT NULL,\n"
    "    value TEXT,\n"
    "    clock TEXT NOT NULL,\n"
    "    PRIMARY KEY (uid, field)\n"
    ") WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS sync_topics (\n"
    "    topic TEXT PRIMARY KEY,\n"
    "    active INTEGER NOT NULL,\n"
    "    clock TEXT NOT NULL\n"
    ")",
    "CREATE TABLE IF NOT EXISTS sync_reviews (\n"
    "    uid TEXT PRIMARY KEY,\n"
    "    word_uid TEXT NOT NULL,\n"
    "    at INTEGER NOT NULL,\n"
    "    grade TEXT NOT NULL,\n"
    "    undone INTEGER NOT NULL DEFAULT 0,\n"
    "    review_id INTEGER UNIQUE\n"
    ")",
    "CREATE INDEX IF NOT EXISTS sync_reviews_word ON sync_reviews(word_uid)",
    "CREATE TABLE IF NOT EXISTS sync_outbox (\n"
    "    seq INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    kind TEXT NOT NULL,\n"
    "    key TEXT NOT NULL,\n"
    "    field TEXT,\n"
    "    value,\n"
    "    wall_ms INTEGER NOT NULL,\n"
    "    clock TEXT\n"
    ")",
    "CREATE INDEX IF NOT EXISTS sync_outbox_key ON sync_outbox(key, field)",
    "CREATE TABLE IF NOT EXISTS sync_peers (\n"
    "    device_id TEXT PRIMARY KEY,\n"
    "    name TEXT NOT NULL DEFAULT '',\n"
    "    next_number INTEGER NOT NULL DEFAULT 1,\n"
    "    last_change_ms INTEGER\n"
    ")",
    "CREATE TABLE IF NOT EXISTS sync_written (\n"
    "    number INTEGER PRIMARY KEY,\n"
    "    size INTEGER NOT NULL\n"
    ")",
    "CREATE TABLE IF NOT EXISTS sync_pushing (\n"
    "    id INTEGER PRIMARY KEY CHECK (id = 1),\n"
    "    device_id TEXT NOT NULL,\n"
    "    number INTEGER NOT NULL,\n"
    "    size INTEGER NOT NULL,\n"
    "    fingerprint INTEGER NOT NULL,\n"
    "    last_seq INTEGER NOT NULL\n"
    ")",
    // Earlier versions' trigger, which gave a new word a random identity; dropped once, so the
    // file is not written at every start.
    "DROP TRIGGER IF EXISTS sync_word_insert",
    // A word's identity starts with its time and row, so that the identities of a large import
    // follow each other in the indexes keyed by them, here and on every computer that applies
    // them, instead of landing on a random page each.
    "CREATE TRIGGER IF NOT EXISTS sync_word_added AFTER INSERT ON words WHEN " LQ_RECORDING
    " BEGIN\n"
    "    INSERT OR REPLACE INTO sync_words (uid, word_id) VALUES (printf('%012x%08x', " LQ_WALL_MS
    ", NEW.id % 4294967296) || lower(hex(randomblob(6))), NEW.id);\n"
    "    INSERT INTO sync_outbox (kind, key, field, value, wall_ms)\n"
    "        SELECT 'w', uid, f.field, f.value, " LQ_WALL_MS
    " FROM sync_words,\n"
    "        (SELECT 1 AS n, 'word' AS field, NEW.word AS value UNION ALL\n"
    "         SELECT 2, 'meaning', NEW.meaning UNION ALL SELECT 3, 'topic', NEW.topic) AS f\n"
    "        WHERE word_id = NEW.id ORDER BY f.n;\n"
    "END",
    // Only fields whose value changed: update_word sends every field.
    "CREATE TRIGGER IF NOT EXISTS sync_word_update AFTER UPDATE OF word, meaning, topic ON words "
    "WHEN " LQ_RECORDING
    " BEGIN\n"
    "    INSERT INTO sync_outbox (kind, key, field, value, wall_ms)\n"
    "        SELECT 'w', uid, f.field, f.value, " LQ_WALL_MS
    " FROM sync_words,\n"
    "        (SELECT 1 AS n, 'word' AS field, NEW.word AS value WHERE OLD.word IS NOT NEW.word\n"
    "         UNION ALL SELECT 2, 'meaning', NEW.meaning WHERE OLD.meaning IS NOT NEW.meaning\n"
    "         UNION ALL SELECT 3, 'topic', NEW.topic WHERE OLD.topic IS NOT NEW.topic) AS f\n"
    "        WHERE word_id = NEW.id ORDER BY f.n;\n"
    "END",
    "CREATE TRIGGER IF NOT EXISTS sync_word_delete AFTER DELETE ON words WHEN " LQ_RECORDING
    " BEGIN\n"
    "    INSERT INTO sync_outbox (kind, key, wall_ms)\n"
    "        SELECT 'd', uid, " LQ_WALL_MS
    " FROM sync_words WHERE word_id = OLD.id;\n"
    "    UPDATE sync_words SET word_id = NULL, deleted = '' WHERE word_id = OLD.id;\n"
    "END",
    "CREATE TRIGGER IF NOT EXISTS sync_topic_switch AFTER UPDATE OF is_active ON topics WHEN "
    "OLD.is_active IS NOT NEW.is_active AND " LQ_RECORDING
    " BEGIN\n"
    "    INSERT INTO sync_outbox (kind, key, value, wall_ms) VALUES ('s', NEW.topic, "
    "CASE WHEN NEW.is_active THEN 1 ELSE 0 END, " LQ_WALL_MS
    ");\n"
    "END",
    "CREATE TRIGGER IF NOT EXISTS sync_topic_insert AFTER INSERT ON topics WHEN " LQ_RECORDING
    " BEGIN\n"
    "    INSERT INTO sync_outbox (kind, key, wall_ms) VALUES ('t', NEW.topic, " LQ_WALL_MS ");\n"
    "END",
    // A review's identity starts with the time it was made, so reviews made here in one second
    // replay in the order they were made.
    "CREATE TRIGGER IF NOT EXISTS sync_review_insert AFTER INSERT ON word_reviews WHEN " LQ_RECORDING
    " BEGIN\n"
    "    INSERT INTO sync_reviews (uid, word_uid, at, grade, review_id)\n"
    "        SELECT printf('%012x', " LQ_WALL_MS
    ") || lower(hex(randomblob(10))), uid, NEW.reviewed_at,\n"
    "               NEW.grade, NEW.id FROM sync_words WHERE word_id = NEW.word_id;\n"
    "    INSERT INTO sync_outbox (kind, key, wall_ms)\n"
    "        SELECT 'r', uid, " LQ_WALL_MS
    " FROM sync_reviews WHERE review_id = NEW.id;\n"
    "END",
    // An undo, not the removal of a deleted word's reviews (the word is gone by then).
    "CREATE TRIGGER IF NOT EXISTS sync_review_undo AFTER DELETE ON word_reviews WHEN " LQ_RECORDING
    " AND EXISTS (SELECT 1 FROM words WHERE id = OLD.word_id) BEGIN\n"
    "    INSERT INTO sync_outbox (kind, key, wall_ms)\n"
    "        SELECT 'u', uid, " LQ_WALL_MS
    " FROM sync_reviews WHERE review_id = OLD.id;\n"
    "    UPDATE sync_reviews SET undone = 1, review_id = NULL WHERE review_id = OLD.id;\n"
    "END",
    "CREATE INDEX IF NOT EXISTS sync_outbox_clock ON sync_outbox(clock)",
};

#undef LQ_WALL_MS
#undef LQ_RECORDING

}  // namespace

db::SchemaPart sync_schema() { return {statements}; }

}  // namespace lumaquill::sync

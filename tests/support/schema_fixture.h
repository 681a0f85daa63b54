#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/db_state.h"
#include "test_database.h"

namespace lumaquill::testing {

// The tables as the version before the options store created them, statement for statement: the
// start-up batch, then the one-row tables that each module created at its first save. No
// word-list indexes, no memory tables, no options store.
inline constexpr const char* earlier_version_tables = R"sql(
CREATE TABLE IF NOT EXISTS words (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    word TEXT NOT NULL,
    meaning TEXT NOT NULL,
    topic TEXT DEFAULT 'general',
    times_shown INTEGER DEFAULT 0,
    last_shown DATETIME,
    created_at DATETIME DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE IF NOT EXISTS topics (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    topic TEXT UNIQUE,
    is_active BOOLEAN DEFAULT 0
);
CREATE TABLE IF NOT EXISTS settings (
    id INTEGER PRIMARY KEY,
    interval_minutes INTEGER DEFAULT 60,
    is_active BOOLEAN DEFAULT 0
);
INSERT OR IGNORE INTO settings (id, interval_minutes, is_active) VALUES (1, 60, 0);
CREATE TABLE IF NOT EXISTS reminder_options (
    id INTEGER PRIMARY KEY,
    mode TEXT NOT NULL,
    pick TEXT NOT NULL,
    quiet_start TEXT,
    quiet_end TEXT
);
CREATE TABLE IF NOT EXISTS reminder_previous_word (
    id INTEGER PRIMARY KEY,
    word_id INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS review_options (
    id INTEGER PRIMARY KEY,
    new_words_per_session INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS lookup_options (
    id INTEGER PRIMARY KEY,
    server TEXT NOT NULL,
    database TEXT NOT NULL
);
INSERT INTO topics (topic, is_active) VALUES ('spanish', 1);
INSERT INTO words (word, meaning, topic) VALUES ('perro', 'dog', 'spanish');
)sql";

// Every table, index and trigger of the file as (type, name), SQLite's automatic indexes left out.
inline std::vector<std::vector<std::string>> schema_objects(db::Connection& connection) {
  return query_rows(connection,
                    "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_autoindex%' "
                    "ORDER BY type, name");
}

// schema_objects() of a file that the schema step has brought up to date.
inline const std::vector<std::vector<std::string>> whole_schema = {
    {"index", "sync_outbox_clock"},
    {"index", "sync_outbox_key"},
    {"index", "sync_reviews_word"},
    {"index", "word_memory_due"},
    {"index", "word_reviews_time"},
    {"index", "word_reviews_word"},
    {"index", "words_by_topic_and_word"},
    {"index", "words_by_topic_meaning_and_word"},
    {"table", "options"},
    {"table", "settings"},
    {"table", "sqlite_sequence"},
    {"table", "sync_fields"},
    {"table", "sync_outbox"},
    {"table", "sync_peers"},
    {"table", "sync_pushing"},
    {"table", "sync_reviews"},
    {"table", "sync_state"},
    {"table", "sync_topics"},
    {"table", "sync_words"},
    {"table", "sync_written"},
    {"table", "topic_languages"},
    {"table", "topics"},
    {"table", "word_memory"},
    {"table", "word_reviews"},
    {"table", "words"},
    {"trigger", "sync_review_insert"},
    {"trigger", "sync_review_undo"},
    {"trigger", "sync_topic_insert"},
    {"trigger", "sync_topic_switch"},
    {"trigger", "sync_word_added"},
    {"trigger", "sync_word_delete"},
    {"trigger", "sync_word_update"},
    {"trigger", "topic_languages_forget"},
    {"trigger", "word_memory_forget"},
};

// Writes `file` as the earlier version left it, then runs `rows` on it (the option rows, as that
// version's saves wrote them: INSERT OR REPLACE ... VALUES (1, ...)).
inline void write_earlier_store(const std::filesystem::path& file, const std::string& rows) {
  auto connection = db::open(file);
  ASSERT_TRUE(connection) << connection.error().message;
  execute_sql(*connection, earlier_version_tables);
  execute_sql(*connection, rows);
}

}  // namespace lumaquill::testing

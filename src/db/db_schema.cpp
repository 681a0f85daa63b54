#include "db/db_schema.h"

#include <array>
#include <string_view>

namespace lumaquill::db {
namespace {

// The three tables and the default settings row, as every version wrote them; the IF NOT EXISTS
// / OR IGNORE forms leave an existing file's rows alone (and put back a settings row that another
// program removed).
constexpr std::array<std::string_view, 5> statements = {
    "CREATE TABLE IF NOT EXISTS words (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    word TEXT NOT NULL,\n"
    "    meaning TEXT NOT NULL,\n"
    "    topic TEXT DEFAULT 'general',\n"
    "    times_shown INTEGER DEFAULT 0,\n"
    "    last_shown DATETIME,\n"
    "    created_at DATETIME DEFAULT CURRENT_TIMESTAMP\n"
    ")",
    "CREATE TABLE IF NOT EXISTS topics (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    topic TEXT UNIQUE,\n"
    "    is_active BOOLEAN DEFAULT 0\n"
    ")",
    "CREATE TABLE IF NOT EXISTS settings (\n"
    "    id INTEGER PRIMARY KEY,\n"
    "    interval_minutes INTEGER DEFAULT 60,\n"
    "    is_active BOOLEAN DEFAULT 0\n"
    ")",
    "INSERT OR IGNORE INTO settings (id, interval_minutes, is_active) VALUES (1, 60, 0)",
    // The value column has no type, so each value keeps the storage class it was written with.
    "CREATE TABLE IF NOT EXISTS options (\n"
    "    module TEXT NOT NULL,\n"
    "    key TEXT NOT NULL,\n"
    "    value,\n"
    "    PRIMARY KEY (module, key)\n"
    ")",
};

}  // namespace

SchemaPart store_schema() { return {statements}; }

}  // namespace lumaquill::db

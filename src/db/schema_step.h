#pragma once

#include <span>
#include <string_view>

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::db {

// A column of a one-row table (row id 1) in which an earlier version kept a module's options,
// and the key of the option it becomes.
struct OptionColumn {
  std::string_view column;
  std::string_view key;
};

// A one-row table of an earlier version whose row moves into the options store (db/options.h)
// under `module`. The move copies the row's values as they are stored, so a value the readers
// refused before is refused the same way after.
struct EarlierOptionsTable {
  std::string_view table;
  std::string_view module;
  std::span<const OptionColumn> columns;
};

// What one module adds to the file: statements that create what is missing (each an IF NOT
// EXISTS / OR IGNORE form that leaves an existing file's rows alone), and the one-row tables of
// earlier versions whose rows move into the options store.
struct SchemaPart {
  std::span<const std::string_view> statements;
  std::span<const EarlierOptionsTable> earlier_tables = {};
};

// Runs every part's statements in order, then moves the row of each earlier table that the file
// still has into the options store and drops that table, all in one transaction: on failure the
// file is as it was. Idempotent. The caller holds the DbState lock (or has not shared the
// connection yet). Fails with SQLite's message; a file that is not a database fails at the first
// statement and is left untouched.
Result<void> apply_schema(Connection& connection, std::span<const SchemaPart> parts);

// A function that brings a connection's file to the whole schema; the root wires schema::init
// (src/schema) into the parts below it that replace a file's content.
using SchemaStep = Result<void> (*)(Connection& connection);

}  // namespace lumaquill::db

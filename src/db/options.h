#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::db {

// The options store: the options of every module, and the few single values a module keeps
// between runs (the reminders' previous word), as rows (module, key, value) of the table
// `options` (db/db_schema.cpp), one row per saved value. Each module declares its keys as Option
// constants next to its code; an option never saved reads as its fallback.
template <typename Value>
struct Option {
  std::string_view module;
  std::string_view key;
  Value fallback;
};

// The saved value, or the fallback. A value stored with another storage class fails as a
// Statement column read does (a real reads an integer too); an optional option reads a stored
// NULL as nullopt. The caller holds the DbState lock; errors are SQLite's messages.
Result<std::int64_t> read_option(Connection& connection, const Option<std::int64_t>& option);
Result<std::optional<std::int64_t>> read_option(Connection& connection,
                                                const Option<std::optional<std::int64_t>>& option);
Result<double> read_option(Connection& connection, const Option<double>& option);
Result<std::string> read_option(Connection& connection, const Option<std::string_view>& option);
Result<std::optional<std::string>> read_option(
    Connection& connection, const Option<std::optional<std::string_view>>& option);

// Saves a value (nullopt as NULL). Several options that belong together are written inside one
// db::Transaction by the caller.
Result<void> write_option(Connection& connection, const Option<std::int64_t>& option,
                          std::int64_t value);
Result<void> write_option(Connection& connection, const Option<std::optional<std::int64_t>>& option,
                          std::optional<std::int64_t> value);
Result<void> write_option(Connection& connection, const Option<double>& option, double value);
Result<void> write_option(Connection& connection, const Option<std::string_view>& option,
                          std::string_view value);
Result<void> write_option(Connection& connection,
                          const Option<std::optional<std::string_view>>& option,
                          std::optional<std::string_view> value);

}  // namespace lumaquill::db

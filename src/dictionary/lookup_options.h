#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "db/db_state.h"
#include "db/schema_step.h"
#include "dictionary/dict_client.h"
#include "result.h"

namespace lumaquill::dictionary {

// Which DICT server and database the look-up asks.
struct LookupOptions {
  std::string server = "localhost:2628";
  std::string database = "*";

  friend bool operator==(const LookupOptions&, const LookupOptions&) = default;
};

// {"server", "database"}.
nlohmann::ordered_json to_json(const LookupOptions& options);

// "host:port" with a host name, an IPv4 address or a bracketed IPv6 address ("[::1]:2628") and a
// port from 1 to 65535; nothing else.
std::optional<ServerAddress> parse_server(std::string_view text);

// A database name as DICT commands take it unquoted: 1 to 64 printable ASCII characters without
// blanks, quotes or backslashes ("wn", "fd-eng-fra", "*", "!").
bool is_database_name(std::string_view text);

// The options live in the options store (db/options.h); an option never saved reads as its
// default. The caller holds the DbState lock. Errors are SQLite's messages, or "stored look-up
// options are not valid" for a value that no command wrote. A write saves both in one
// transaction.
Result<LookupOptions> read_lookup_options(db::Connection& connection);
Result<void> write_lookup_options(db::Connection& connection, const LookupOptions& options);

// The schema step's part for these options: the table in which earlier versions kept them.
db::SchemaPart lookup_options_schema();

}  // namespace lumaquill::dictionary

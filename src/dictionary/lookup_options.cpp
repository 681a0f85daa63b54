/*
 * Checks, reads and writes the DICT server and database options kept in the options store. Their
 * defaults come from a default-constructed LookupOptions. parse_server splits "host:port" at its
 * last colon and checks each half. read_lookup_options refuses stored values that fail
 * parse_server or is_database_name, and write_lookup_options writes both inside one transaction.
 * lookup_options_schema gives the schema step the older one-row table, whose columns map onto the
 * option keys.
 */
#include "dictionary/lookup_options.h"

#include <array>
#include <charconv>

#include "db/options.h"
#include "db/transaction.h"

namespace lumaquill::dictionary {
namespace {

constexpr std::size_t max_database_name = 64;

constexpr std::string_view module = "dictionary";
// An option never saved reads as these initializers, so changing LookupOptions' member defaults
// changes what such an option reads as.
const LookupOptions defaults;
const db::Option<std::string_view> server_option{module, "server", defaults.server};
const db::Option<std::string_view> database_option{module, "database", defaults.database};

// Earlier versions kept the options in a one-row table of their own.
const std::array<db::OptionColumn, 2> earlier_columns = {
    db::OptionColumn{"server", server_option.key},
    db::OptionColumn{"database", database_option.key}};
const std::array<db::EarlierOptionsTable, 1> earlier_tables = {
    db::EarlierOptionsTable{"lookup_options", module, earlier_columns}};

bool is_host_name(std::string_view host) {
  // 253 characters is the longest a textual DNS name can be. Only letters, digits, dots, hyphens
  // and underscores pass, and label lengths and placement are not checked.
  if (host.empty() || host.size() > 253) return false;
  for (const char c : host) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

bool is_ipv6_address(std::string_view host) {
  if (host.size() < 2) return false;
  for (const char c : host) {
    const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                         (c >= 'A' && c <= 'F') || c == ':' || c == '.';
    if (!allowed) return false;
  }
  return host.find(':') != std::string_view::npos;
}

std::optional<std::uint16_t> parse_port(std::string_view text) {
  // A leading zero fails, so "0" and "02628" are refused. At most five digits keeps from_chars far
  // from unsigned overflow, and 65536 to 99999 are refused below.
  if (text.empty() || text.size() > 5 || text.front() == '0') return std::nullopt;
  unsigned port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || port == 0 || port > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(port);
}

}  // namespace

nlohmann::ordered_json to_json(const LookupOptions& options) {
  return {{"server", options.server}, {"database", options.database}};
}

std::optional<ServerAddress> parse_server(std::string_view text) {
  // Splitting at the last colon leaves an IPv6 host its own colons: "[::1]:2628" gives host
  // "[::1]" and port "2628", while an unbracketed "::1:2628" gives host "::1", which is_host_name
  // refuses.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  const auto port = parse_port(text.substr(colon + 1));
  if (!port) return std::nullopt;
  if (host.starts_with('[')) {
    if (!host.ends_with(']')) return std::nullopt;
    // Drops the brackets; "[]" leaves empty text, which is_ipv6_address refuses by its size check.
    host = host.substr(1, host.size() - 2);
    if (!is_ipv6_address(host)) return std::nullopt;
  } else if (!is_host_name(host)) {
    return std::nullopt;
  }
  // Keeps the bare host, the port and the whole text as given.
  return ServerAddress{std::string(host), *port, std::string(text)};
}

bool is_database_name(std::string_view text) {
  if (text.empty() || text.size() > max_database_name) return false;
  for (const char c : text) {
    // Non-ASCII bytes fail one test or the other whether char is signed (negative, so at most ' ')
    // or unsigned (above '~').
    if (c <= ' ' || c > '~' || c == '"' || c == '\'' || c == '\\') return false;
  }
  return true;
}

Result<LookupOptions> read_lookup_options(db::Connection& connection) {
  auto server = db::read_option(connection, server_option);
  if (!server) return server.error();
  auto database = db::read_option(connection, database_option);
  if (!database) return database.error();
  // A stored value that does not check out fails the whole read rather than falling back to its
  // default.
  if (!parse_server(*server) || !is_database_name(*database)) {
    return Error{"stored look-up options are not valid"};
  }
  return LookupOptions{std::move(*server), std::move(*database)};
}

Result<void> write_lookup_options(db::Connection& connection, const LookupOptions& options) {
  // An early return below skips commit(), so the two writes are committed only together.
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return transaction.error();
  if (auto written = db::write_option(connection, server_option, options.server); !written) {
    return written;
  }
  if (auto written = db::write_option(connection, database_option, options.database); !written) {
    return written;
  }
  return transaction->commit();
}

db::SchemaPart lookup_options_schema() { return {{}, earlier_tables}; }

}  // namespace lumaquill::dictionary

#include "dictionary/lookup_options.h"

#include <charconv>

#include "db/statement.h"

namespace lumaquill::dictionary {
namespace {

constexpr std::size_t max_database_name = 64;

bool is_host_name(std::string_view host) {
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
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  const auto port = parse_port(text.substr(colon + 1));
  if (!port) return std::nullopt;
  if (host.starts_with('[')) {
    if (!host.ends_with(']')) return std::nullopt;
    host = host.substr(1, host.size() - 2);
    if (!is_ipv6_address(host)) return std::nullopt;
  } else if (!is_host_name(host)) {
    return std::nullopt;
  }
  return ServerAddress{std::string(host), *port, std::string(text)};
}

bool is_database_name(std::string_view text) {
  if (text.empty() || text.size() > max_database_name) return false;
  for (const char c : text) {
    if (c <= ' ' || c > '~' || c == '"' || c == '\'' || c == '\\') return false;
  }
  return true;
}

Result<LookupOptions> read_lookup_options(db::Connection& connection) {
  const auto exists = db::table_exists(connection, "lookup_options");
  if (!exists) return exists.error();
  if (!*exists) return LookupOptions{};
  auto statement = db::Statement::prepare(
      connection, "SELECT server, database FROM lookup_options WHERE id = 1");
  if (!statement) return statement.error();
  auto row = statement->step();
  if (!row) return row.error();
  if (!*row) return LookupOptions{};
  auto server = statement->text(0);
  if (!server) return server.error();
  auto database = statement->text(1);
  if (!database) return database.error();
  if (!parse_server(*server) || !is_database_name(*database)) {
    return Error{"stored look-up options are not valid"};
  }
  return LookupOptions{std::move(*server), std::move(*database)};
}

Result<void> write_lookup_options(db::Connection& connection, const LookupOptions& options) {
  auto create = db::Statement::prepare(connection,
                                       "CREATE TABLE IF NOT EXISTS lookup_options (\n"
                                       "    id INTEGER PRIMARY KEY,\n"
                                       "    server TEXT NOT NULL,\n"
                                       "    database TEXT NOT NULL\n"
                                       ")");
  if (!create) return create.error();
  if (auto created = create->run(); !created) return created;
  return db::execute(connection,
                     "INSERT OR REPLACE INTO lookup_options (id, server, database) "
                     "VALUES (1, ?1, ?2)",
                     std::string_view(options.server), std::string_view(options.database));
}

}  // namespace lumaquill::dictionary

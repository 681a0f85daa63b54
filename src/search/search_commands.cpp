#include "search/search_commands.h"

#include <array>
#include <cstdint>
#include <string>

#include "commands/locked.h"
#include "db/db_state.h"
#include "search/search_words.h"

namespace lumaquill::search {

namespace {

using commands::Answer;
using commands::answered;
using commands::Arguments;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

constexpr std::int64_t default_limit = 50;
constexpr std::int64_t largest_limit = 500;

Result<std::int64_t> decode_limit(const Arguments& args) {
  constexpr std::string_view key = "limit";
  auto limit = args.optional_integer(key);
  if (!limit) return limit.error();
  if (!limit->has_value()) return default_limit;
  if (**limit < 1 || **limit > largest_limit) {
    return args.invalid(key, "expected null or an integer from 1 to " +
                                 std::to_string(largest_limit) + ", found " +
                                 std::to_string(**limit));
  }
  return **limit;
}

Answer search_words(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto query = call.args.text("query");
  auto limit = decode_limit(call.args);
  if (auto error = first_error(db, query, limit)) return *error;
  return answered(commands::with_connection(**db, [&](db::Connection& connection) {
    return search::search_words(connection, *query, *limit);
  }));
}

constexpr std::array rows = {
    CommandRow{"search_words", search_words, Runs::database},
};

}  // namespace

commands::CommandTable search_commands() { return rows; }

}  // namespace lumaquill::search

#include "search/search_commands.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/database_queue.h"
#include "commands/locked.h"
#include "db/db_state.h"
#include "search/index_turns.h"
#include "search/search_words.h"
#include "text/folding.h"
#include "text/utf8.h"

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

// Every word of a query is one more term that each other word's matches are joined with, so the
// work grows with the square of the words, all of it under the database lock. A longer query is
// refused: 256 characters as typed (the header field's maxLength too), and 16 words once folded
// (words of only punctuation are dropped, see text/folding.h).
constexpr std::size_t longest_query = 256;
constexpr std::size_t most_query_words = 16;

Result<std::string> decode_query(const Arguments& args) {
  constexpr std::string_view key = "query";
  auto query = args.text(key);
  if (!query) return query;
  if (const auto length = text::code_point_count(*query); length > longest_query) {
    return args.invalid(key, "expected at most " + std::to_string(longest_query) +
                                 " characters, found " + std::to_string(length));
  }
  if (const auto words = text::query_phrases(*query).size(); words > most_query_words) {
    return args.invalid(key, "expected at most " + std::to_string(most_query_words) +
                                 " words, found " + std::to_string(words));
  }
  return query;
}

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
  auto query = decode_query(call.args);
  auto limit = decode_limit(call.args);
  if (auto error = first_error(db, query, limit)) return *error;
  // A backlog of waiting words is folded in turns first; between them the commands queued behind
  // this one run, and the lock is free for a moment for the scheduler's reminders.
  const auto queue = call.state.get<commands::DatabaseQueue>();
  auto caught_up = catch_up_in_turns(**db, [&queue] {
    if (queue) queue->run_waiting();
  });
  if (!caught_up) return caught_up.error();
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

/*
 * Serves get_words_page. The runner reads the usual get_words params, plus offset and limit from
 * the same params object, then reads one page under the DbState lock through with_connection.
 * integer_in checks a range and names it in the error text, and page_bounds builds PageBounds from
 * the two checked integers.
 */
#include "word_pages/word_page_commands.h"

#include <array>
#include <cstdint>
#include <string>

#include "commands/locked.h"
#include "db/db_state.h"
#include "word_pages/words_page.h"

namespace lumaquill::word_pages {

namespace {

using commands::Answer;
using commands::answered;
using commands::Arguments;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

// The member `key` of `params`, an integer from `low` to `high`.
Result<std::int64_t> integer_in(const Arguments& params, const char* key, std::int64_t low,
                                std::int64_t high) {
  auto value = params.integer(key);
  if (!value) return value.error();
  if (*value < low || *value > high) {
    // With high at INT64_MAX the text reads "0 or more" instead of a 19-digit bound, so offset -1
    // gives "expected an integer 0 or more, got -1", while limit 0 gives "1 to 1000".
    const std::string range = high == INT64_MAX
                                  ? std::to_string(low) + " or more"
                                  : std::to_string(low) + " to " + std::to_string(high);
    return params.invalid(key, "expected an integer " + range + ", got " + std::to_string(*value));
  }
  return value;
}

// `offset` and `limit`, the members of `params` beside get_words' own.
Result<PageBounds> page_bounds(const Arguments& args) {
  auto params = args.object_or_null("params");
  if (!params) return params.error();
  // A null params gets past object_or_null but is refused here, because offset and limit have no
  // defaults.
  if (!*params) return args.invalid("params", "expected an object, got null");
  auto offset = integer_in(**params, "offset", 0, INT64_MAX);
  if (!offset) return offset.error();
  auto limit = integer_in(**params, "limit", 1, max_page_limit);
  if (!limit) return limit.error();
  return PageBounds{*offset, *limit};
}

Answer get_words_page(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto params = call.args.get_words_params("params");
  // bounds is computed even when params has failed; first_error then decides which failure is
  // answered.
  auto bounds = page_bounds(call.args);
  if (auto error = first_error(db, params, bounds)) return *error;
  return answered(commands::with_connection(**db, [&](db::Connection& connection) {
    return read_words_page(connection, *params, *bounds);
  }));
}

constexpr std::array rows = {
    CommandRow{"get_words_page", get_words_page, Runs::database},
};

}  // namespace

commands::CommandTable word_page_commands() { return rows; }

}  // namespace lumaquill::word_pages

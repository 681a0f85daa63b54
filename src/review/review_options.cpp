/*
 * Reads and writes the number of new words per review session through the shared options store,
 * defaulting to 20. Values read back outside 0..1000 are refused. The schema step gets the one-row
 * table that earlier versions used, with its column mapped to the same option key.
 */
#include "review/review_options.h"

#include <array>

#include "db/options.h"

namespace lumaquill::review {
namespace {

constexpr std::string_view module = "review";
constexpr db::Option<std::int64_t> new_words_option{module, "new_words_per_session",
                                                    default_new_words_per_session};

// Earlier versions kept the number in a one-row table of its own.
constexpr std::array<db::OptionColumn, 1> earlier_columns = {
    db::OptionColumn{"new_words_per_session", new_words_option.key}};
constexpr std::array<db::EarlierOptionsTable, 1> earlier_tables = {
    db::EarlierOptionsTable{"review_options", module, earlier_columns}};

}  // namespace

Result<std::int64_t> read_new_words_per_session(db::Connection& connection) {
  auto count = db::read_option(connection, new_words_option);
  if (!count) return count.error();
  // Both bounds are inclusive: 0 and 1000 pass, while -1 or 1001 give the error rather than being
  // clamped.
  if (*count < 0 || *count > max_new_words_per_session) {
    return Error{"stored review options are not valid"};
  }
  return *count;
}

Result<void> write_new_words_per_session(db::Connection& connection, std::int64_t count) {
  return db::write_option(connection, new_words_option, count);
}

db::SchemaPart review_options_schema() { return {{}, earlier_tables}; }

}  // namespace lumaquill::review

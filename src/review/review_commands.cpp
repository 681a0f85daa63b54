/*
 * Registers the review commands: reading the review queue and reading or writing the number of new
 * words per session. Each takes the shared DbState from the call, and the queue also takes the
 * clock. All arguments are checked before the database is touched, and each database operation
 * runs in one with_connection call.
 */
#include "review/review_commands.h"

#include <array>
#include <string>

#include "clock/clock.h"
#include "commands/locked.h"
#include "db/db_state.h"
#include "review/review_options.h"
#include "review/review_queue.h"

namespace lumaquill::review {
namespace {

using commands::Answer;
using commands::answered;
using commands::Arguments;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Json;
using commands::Runs;

Result<std::int64_t> new_word_count(const Arguments& args, std::string_view key) {
  auto count = args.integer(key);
  if (!count) return count.error();
  // The queue's newLimit and the stored setting share this range, 0 to max_new_words_per_session;
  // for example, -1 is refused with an error that names the key and the number found.
  if (*count < 0 || *count > max_new_words_per_session) {
    return args.invalid(key, "expected a number of words from 0 to " +
                                 std::to_string(max_new_words_per_session) + ", found " +
                                 std::to_string(*count));
  }
  return *count;
}

Answer get_review_queue(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto wall_clock = call.shared<clock::Clock>();
  auto all_topics = call.args.boolean("allTopics");
  auto new_limit = new_word_count(call.args, "newLimit");
  if (auto error = first_error(db, wall_clock, all_topics, new_limit)) return *error;
  // allTopics true widens the queue to every topic; false keeps only the topics that are switched
  // on.
  const auto scope = *all_topics ? memory::TopicScope::all : memory::TopicScope::switched_on;
  // The time is read once, before the lock, so the whole queue is judged at that one instant.
  const auto now = clock::utc_seconds(**wall_clock);
  return answered(commands::with_connection(**db, [&](db::Connection& connection) {
    return read_review_queue(connection, now, scope, *new_limit);
  }));
}

Answer get_review_options(const Call& call) {
  auto db = call.shared<db::DbState>();
  if (auto error = first_error(db)) return *error;
  auto count = commands::with_connection(**db, read_new_words_per_session);
  if (!count) return count.error();
  // The answer uses the key new_words_per_session, while the update takes its count as
  // newWordsPerSession.
  return Json{{"new_words_per_session", *count}};
}

Answer update_review_options(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto count = new_word_count(call.args, "newWordsPerSession");
  if (auto error = first_error(db, count)) return *error;
  return answered(commands::with_connection(**db, [&](db::Connection& connection) {
    return write_new_words_per_session(connection, *count);
  }));
}

constexpr std::array rows = {
    CommandRow{"get_review_queue", get_review_queue, Runs::database},
    CommandRow{"get_review_options", get_review_options, Runs::database},
    CommandRow{"update_review_options", update_review_options, Runs::database},
};

}  // namespace

commands::CommandTable review_commands() { return rows; }

}  // namespace lumaquill::review

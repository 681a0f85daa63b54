/*
 * Turns the four memory commands' JSON arguments into calls on the grading operations and answers
 * their results. Each runner first gathers its shared services and arguments, answers the first
 * that failed through first_error, and only then runs one operation inside with_connection on the
 * DbState. The timed commands read the shared clock once, so every check in a call uses the same
 * `now`. grade_word and preview_grades check `at` against the word's last review before they grade
 * or preview. The `rows` table binds each command name to its runner.
 */
#include "memory/memory_commands.h"

#include <algorithm>
#include <array>
#include <string>

#include "clock/clock.h"
#include "clock/utc_time.h"
#include "commands/locked.h"
#include "db/db_state.h"
#include "memory/grading.h"

namespace lumaquill::memory {
namespace {

using commands::Answer;
using commands::answered;
using commands::Arguments;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

// How far ahead of this computer's clock a review may be dated: clocks of two devices differ.
constexpr std::int64_t allowed_future_seconds = 60;

// A missing or non-text value fails with args.text's own error. An unknown name is refused with
// the found text JSON-quoted, so quotes or control characters in it show escaped.
Result<fsrs::Grade> grade_argument(const Arguments& args) {
  constexpr std::string_view key = "grade";
  auto name = args.text(key);
  if (!name) return name.error();
  const auto grade = fsrs::parse_grade(*name);
  if (!grade) {
    return args.invalid(key, R"(expected "again", "hard", "good" or "easy", found )" +
                                 nlohmann::json(*name).dump());
  }
  return *grade;
}

// `at` in UTC seconds, null meaning `now`.
Result<std::int64_t> time_argument(const Arguments& args, std::int64_t now) {
  constexpr std::string_view key = "at";
  auto text = args.optional_text(key);
  if (!text) return text.error();
  // No value means the `now` the caller read, so a call's time checks and its grade share one
  // reading.
  if (!text->has_value()) return now;
  const auto at = clock::parse_utc_time(**text);
  if (!at) {
    return args.invalid(key, R"(expected a UTC time "YYYY-MM-DDTHH:MM:SSZ" or null, found )" +
                                 nlohmann::json(**text).dump());
  }
  return *at;
}

// The word's memory, refused with an error naming `at` when `at` comes before its last review.
Result<WordMemory> memory_before(db::Connection& connection, const Arguments& args,
                                 std::int64_t word_id, std::int64_t at) {
  // A missing word fails here with get_word_memory's error before any time check.
  auto memory = get_word_memory(connection, word_id);
  if (!memory) return memory;
  const auto& last_review = memory->memory.last_review;
  // A word never graded has no last review and accepts any time. Only a strictly earlier time is
  // refused: with a last review at 1000, `at` 999 fails and `at` 1000 passes.
  if (last_review && at < *last_review) {
    return args.invalid("at", "reviews must be in time order");
  }
  return memory;
}

Answer run_grade_word(const Call& call) {
  auto wall_clock = call.shared<clock::Clock>();
  if (!wall_clock) return wall_clock.error();
  // The clock is read before the arguments because time_argument needs `now` to stand in for a
  // null `at`.
  const std::int64_t now = clock::utc_seconds(**wall_clock);
  auto db = call.shared<db::DbState>();
  auto id = call.args.integer("id");
  auto grade = grade_argument(call.args);
  auto at = time_argument(call.args, now);
  // Errors are reported in argument order, so a missing DbState wins over a bad id, and a bad id
  // over a bad grade.
  if (auto error = first_error(db, id, grade, at)) return *error;
  // A margin of 60 seconds: with `now` at 1000, an `at` of 1060 passes and 1061 is refused.
  if (*at > now + allowed_future_seconds) {
    return call.args.invalid("at", "more than a minute in the future");
  }
  // A grade made now is never refused because a review synced from another computer carries a
  // later time (its clock ran ahead): it takes that review's time.
  auto asked_at = call.args.optional_text("at");
  // The argument is read again because time_argument already folded null into `now`, and only a
  // null `at` may be moved forward.
  const bool made_now = asked_at && !asked_at->has_value();
  return answered(commands::with_connection(**db, [&](db::Connection& connection) {
    std::int64_t graded_at = *at;
    if (made_now) {
      auto memory = get_word_memory(connection, *id);
      if (!memory) return memory;
      // With `now` at 1000 and a synced last review at 1030, the grade is dated 1030. For a word
      // never graded, value_or keeps `now`.
      graded_at = std::max(graded_at, memory->memory.last_review.value_or(graded_at));
    }
    // For a grade made now this check always passes after the max above, but it still reads the
    // memory and rejects an explicit `at` that comes too early.
    auto before = memory_before(connection, call.args, *id, graded_at);
    if (!before) return before;
    return grade_word(connection, *id, *grade, graded_at);
  }));
}

Answer run_get_word_memory(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto id = call.args.integer("id");
  if (auto error = first_error(db, id)) return *error;
  return answered(commands::with_connection(
      **db, [&](db::Connection& connection) { return get_word_memory(connection, *id); }));
}

Answer run_preview_grades(const Call& call) {
  auto wall_clock = call.shared<clock::Clock>();
  if (!wall_clock) return wall_clock.error();
  auto db = call.shared<db::DbState>();
  auto id = call.args.integer("id");
  // Unlike grade_word, there is no future limit here, so a preview may look at any later time.
  auto at = time_argument(call.args, clock::utc_seconds(**wall_clock));
  if (auto error = first_error(db, id, at)) return *error;
  return answered(
      commands::with_connection(**db, [&](db::Connection& connection) -> Result<GradePreview> {
        auto before = memory_before(connection, call.args, *id, *at);
        // Only the error is used, because the lambda must return Result<GradePreview>. The memory
        // read here just guards the time order.
        if (!before) return before.error();
        return preview_grades(connection, *id, *at);
      }));
}

Answer run_undo_grade(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto id = call.args.integer("id");
  if (auto error = first_error(db, id)) return *error;
  return answered(commands::with_connection(
      **db, [&](db::Connection& connection) { return undo_grade(connection, *id); }));
}

// Every command runs on the database queue because each one takes the DbState connection.
constexpr std::array rows = {
    CommandRow{"grade_word", run_grade_word, Runs::database},
    CommandRow{"get_word_memory", run_get_word_memory, Runs::database},
    CommandRow{"preview_grades", run_preview_grades, Runs::database},
    CommandRow{"undo_grade", run_undo_grade, Runs::database},
};

}  // namespace

commands::CommandTable memory_commands() { return rows; }

}  // namespace lumaquill::memory

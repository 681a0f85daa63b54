/*
 * Registers the reminder commands, each of which takes its shared services from the call and does
 * its database work through with_connection on DbState. Arguments are decoded in full before
 * with_connection runs, so a refused argument writes nothing. update_reminder_options tells
 * OptionsChanged inside the same locked callback, and only after a successful write. show_word_now
 * reads the options in one with_connection call and takes the word in a second one, then passes
 * the word and those options to ReminderDisplay.
 */
#include "reminders/reminder_commands.h"

#include <array>
#include <string>

#include "clock/clock.h"
#include "commands/locked.h"
#include "db/db_state.h"
#include "reminders/next_word.h"
#include "reminders/options_changed.h"
#include "reminders/options_store.h"
#include "reminders/reminder_display.h"

namespace lumaquill::reminders {
namespace {

using commands::Answer;
using commands::answered;
using commands::Arguments;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

constexpr std::string_view clock_time_expected = "a time HH:MM from 00:00 to 23:59";

// A named value of a closed set ("show" or "recall"), as the argument `key`.
template <typename Value>
Result<Value> one_of(const Arguments& args, std::string_view key,
                     std::optional<Value> (*parse)(std::string_view), std::string_view expected) {
  auto name = args.text(key);
  if (!name) return name.error();
  const auto value = parse(*name);
  // The text found is quoted by a JSON dump, so "Show" is reported with its quotes and any control
  // characters escaped.
  if (!value) {
    return args.invalid(
        key, "expected " + std::string(expected) + ", found " + nlohmann::json(*name).dump());
  }
  return *value;
}

Result<ClockTime> clock_time(const Arguments& args, std::string_view key) {
  auto text = args.text(key);
  if (!text) return text.error();
  const auto time = parse_clock_time(*text);
  if (!time) {
    return args.invalid(key, "expected " + std::string(clock_time_expected) + ", found " +
                                 nlohmann::json(*text).dump());
  }
  return *time;
}

Result<std::optional<QuietHours>> quiet_hours(const Arguments& args) {
  constexpr std::string_view key = "quietHours";
  auto window = args.object_or_null(key);
  if (!window) return window.error();
  // A null quietHours means no quiet hours; an object must carry both "start" and "end", and both
  // are decoded before either error is answered.
  if (!window->has_value()) return std::optional<QuietHours>();
  auto start = clock_time(**window, "start");
  auto end = clock_time(**window, "end");
  if (auto error = first_error(start, end)) return *error;
  // Equal times are refused here, so a stored window never has start equal to end; for example,
  // 22:00 to 22:00 is refused and names the key quietHours.
  if (*start == *end) return args.invalid(key, "`start` and `end` are the same time");
  return std::optional<QuietHours>(QuietHours{*start, *end});
}

Result<ReminderOptions> decode_options(const Arguments& args) {
  // All three arguments are decoded before any check, and first_error then picks which error to
  // answer from mode, pick and window.
  auto mode = one_of(args, "mode", parse_mode, R"("show" or "recall")");
  auto pick = one_of(args, "pick", parse_pick, R"("uniform" or "balanced" or "due")");
  auto window = quiet_hours(args);
  if (auto error = first_error(mode, pick, window)) return *error;
  return ReminderOptions{*mode, *pick, *window};
}

Answer get_reminder_options(const Call& call) {
  auto db = call.shared<db::DbState>();
  if (auto error = first_error(db)) return *error;
  return answered(commands::with_connection(**db, read_options));
}

// Like update_settings: the wake-up goes out before the lock is released, so the woken scheduler
// reads the options just written.
Answer update_reminder_options(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto changed = call.shared<OptionsChanged>();
  auto options = decode_options(call.args);
  if (auto error = first_error(db, changed, options)) return *error;
  // notify is reached only when write_options succeeded, so a failed write answers its error and
  // wakes nothing.
  return answered(commands::with_connection(**db, [&](db::Connection& connection) {
    auto written = write_options(connection, *options);
    if (written) (*changed)->notify();
    return written;
  }));
}

// The user asked: shown whether reminders are on or off and in quiet hours too, and the
// scheduler's countdown is left alone.
Answer show_word_now(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto display = call.shared<ReminderDisplay>();
  auto wall_clock = call.shared<clock::Clock>();
  if (auto error = first_error(db, display, wall_clock)) return *error;
  auto options = commands::with_connection(**db, read_options);
  if (!options) return options.error();
  auto word = commands::with_connection(**db, [&](db::Connection& connection) {
    // The word is picked by the pick just read and at the clock's current UTC seconds, which due
    // order needs to judge what is due.
    return take_next_word(connection, options->pick, clock::utc_seconds(**wall_clock));
  });
  // A word is shown only when the pick succeeded and found one; the answer passes on the result as
  // it came, whether an error, null or the Word.
  if (word && word->has_value()) (*display)->show(**word, *options);
  return answered(word);
}

constexpr std::array rows = {
    CommandRow{"get_reminder_options", get_reminder_options, Runs::database},
    CommandRow{"update_reminder_options", update_reminder_options, Runs::database},
    CommandRow{"show_word_now", show_word_now, Runs::database},
};

}  // namespace

commands::CommandTable reminder_commands() { return rows; }

}  // namespace lumaquill::reminders

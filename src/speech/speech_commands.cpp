/*
 * Turns the speech commands' JSON arguments into calls on the shared Speaker and on the
 * speech-option and topic-language stores, and lists each command with the queue it runs on. Each
 * handler first fetches its shared state and parses every argument. It then passes all of those
 * results to first_error, so the first failure in that order becomes the answer before anything
 * runs. Database work goes through commands::with_connection, which hands the handler a
 * connection. The speak handler reads the saved rate that way before it calls the engine.
 */
#include "speech/speech_commands.h"

#include <array>
#include <cstddef>
#include <string>

#include "commands/locked.h"
#include "db/db_state.h"
#include "speech/language_tag.h"
#include "speech/speaker.h"
#include "speech/speech_options.h"
#include "speech/topic_languages.h"
#include "text/utf8.h"

namespace lumaquill::speech {
namespace {

using commands::Answer;
using commands::answered;
using commands::Arguments;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Json;
using commands::Runs;

// The limit counts code points rather than bytes, so 500 characters of a script that needs several
// UTF-8 bytes each still pass.
constexpr std::size_t longest_text = 500;

Result<std::string> text_to_say(const Arguments& args) {
  auto text = args.text("text");
  if (!text) return text;
  // Example: 501 accented letters, which take 1002 bytes, fail with "found 501". Exactly 500 of
  // them pass.
  if (const std::size_t length = text::code_point_count(*text); length > longest_text) {
    return args.invalid("text", "expected at most " + std::to_string(longest_text) +
                                    " characters, found " + std::to_string(length));
  }
  return text;
}

Result<std::optional<std::string>> language(const Arguments& args) {
  auto tag = args.optional_text("language");
  // An argument error, an absent or null language, and any valid tag all pass through unchanged.
  // Only a present string that is not a language tag reaches the error, which shows the value
  // JSON-quoted.
  if (!tag || !tag->has_value() || is_language_tag(**tag)) return tag;
  return args.invalid("language", R"(expected a BCP 47 language tag such as "es" or "de-AT" )"
                                  "(or null), found " +
                                      Json(**tag).dump());
}

Result<double> rate(const Arguments& args) {
  auto value = args.number("rate");
  // A NaN fails both comparisons, so it is rejected just like an out-of-range number such as 1.5.
  if (!value || (*value >= slowest_rate && *value <= fastest_rate)) return value;
  return args.invalid("rate", "expected a number from -1 to 1, found " + Json(*value).dump());
}

Answer speak(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto speaker = call.shared<Speaker>();
  auto text = text_to_say(call.args);
  auto tag = language(call.args);
  // All the lookups run before this check, so the answer names the first one that failed, in the
  // order db, speaker, text, tag.
  if (auto error = first_error(db, speaker, text, tag)) return *error;
  // Only the saved rate is used by this command; speak_reminders is read along with it but plays
  // no part here.
  auto options = commands::with_connection(**db, read_speech_options);
  if (!options) return options.error();
  // answered turns the engine's result, an error included, into the command's answer.
  return answered((*speaker)->speak(*text, *tag, options->rate));
}

Answer stop_speaking(const Call& call) {
  auto speaker = call.shared<Speaker>();
  if (auto error = first_error(speaker)) return *error;
  (*speaker)->stop();
  // Answers null whether or not anything was being said.
  return Json(nullptr);
}

Answer list_voices(const Call& call) {
  auto speaker = call.shared<Speaker>();
  if (auto error = first_error(speaker)) return *error;
  return answered((*speaker)->voices());
}

Answer get_topic_languages(const Call& call) {
  auto db = call.shared<db::DbState>();
  if (auto error = first_error(db)) return *error;
  return answered(commands::with_connection(**db, topic_languages));
}

Answer set_topic_language_command(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto topic = call.args.text("topic");
  auto tag = language(call.args);
  if (auto error = first_error(db, topic, tag)) return *error;
  auto found = commands::with_connection(**db, [&](db::Connection& connection) {
    return set_topic_language(connection, *topic, *tag);
  });
  if (!found) return found.error();
  // found is false when set_topic_language saw no topic of that name. That case becomes an
  // argument error on `topic` rather than a database error.
  if (!*found) return call.args.invalid("topic", "no topic named " + Json(*topic).dump());
  return Json(nullptr);
}

Answer get_speech_options(const Call& call) {
  auto db = call.shared<db::DbState>();
  if (auto error = first_error(db)) return *error;
  return answered(commands::with_connection(**db, read_speech_options));
}

Answer update_speech_options(const Call& call) {
  auto db = call.shared<db::DbState>();
  // The rate is range-checked here because write_speech_options stores the value it is given as it
  // stands.
  auto new_rate = rate(call.args);
  auto speak_reminders = call.args.boolean("speakReminders");
  if (auto error = first_error(db, new_rate, speak_reminders)) return *error;
  return answered(commands::with_connection(**db, [&](db::Connection& connection) {
    return write_speech_options(connection, SpeechOptions{*new_rate, *speak_reminders});
  }));
}

// Commands that call the Speaker run on the task runtime; those that only touch the database run
// on the database queue.
constexpr std::array rows = {
    CommandRow{"speak", speak, Runs::task_runtime},
    CommandRow{"stop_speaking", stop_speaking, Runs::task_runtime},
    CommandRow{"list_voices", list_voices, Runs::task_runtime},
    CommandRow{"get_topic_languages", get_topic_languages, Runs::database},
    CommandRow{"set_topic_language", set_topic_language_command, Runs::database},
    CommandRow{"get_speech_options", get_speech_options, Runs::database},
    CommandRow{"update_speech_options", update_speech_options, Runs::database},
};

}  // namespace

commands::CommandTable speech_commands() { return rows; }

}  // namespace lumaquill::speech

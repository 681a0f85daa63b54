#pragma once

#include "commands/command_row.h"

namespace lumaquill::speech {

// The speech commands. Those that reach the engine (speech::Speaker in the shared state) run on
// the task runtime, since its first use starts it; the rest on the database queue:
// - speak {text, language: null | tag}: null once speaking has started; text of at most 500
//   characters, language a BCP 47 tag (null: the default voice).
// - stop_speaking: null, also when nothing is being said or there is no speech service.
// - list_voices: [{name, language}], or the no-speech-service error.
// - get_topic_languages: [{topic, language, guessed}] for every topic.
// - set_topic_language {topic, language: null | tag}: null; null removes the topic's own choice.
// - get_speech_options: {rate, speakReminders}; update_speech_options with the same keys: null.
commands::CommandTable speech_commands();

}  // namespace lumaquill::speech

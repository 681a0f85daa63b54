/*
 * Gathers what saying a word needs, namely the topic's language and the saved options, under one
 * hold of the database lock. It then hands the word's text to the Speaker after with_connection
 * has returned.
 */
#include "speech/word_speech.h"

#include "commands/locked.h"
#include "speech/speech_options.h"
#include "speech/topic_languages.h"

namespace lumaquill::speech {

Result<WordSpeech> word_speech(db::DbState& db, const models::Word& word) {
  return commands::with_connection(db, [&](db::Connection& connection) -> Result<WordSpeech> {
    auto language = language_of_topic(connection, word.topic);
    if (!language) return language.error();
    auto options = read_speech_options(connection);
    if (!options) return options.error();
    return WordSpeech{std::move(*language), options->rate, options->speak_reminders};
  });
}

Result<void> say_word(db::DbState& db, Speaker& speaker, const models::Word& word) {
  auto speech = word_speech(db, word);
  if (!speech) return speech.error();
  // speak_reminders is part of WordSpeech but is not consulted when saying the word.
  return speaker.speak(word.word, speech->language, speech->rate);
}

}  // namespace lumaquill::speech

#pragma once

#include "db/db_state.h"
#include "models/word.h"
#include "result.h"
#include "speech/speaker.h"

namespace lumaquill::speech {

// How a word is said: in its topic's language (speech/topic_languages.h) at the saved rate.
struct WordSpeech {
  std::optional<std::string> language;
  double rate = 0;
  bool speak_reminders = false;
};

// Reads what saying `word` needs, under one hold of the database lock. Errors are the lock's,
// SQLite's, or the stored options' (speech/speech_options.h).
Result<WordSpeech> word_speech(db::DbState& db, const models::Word& word);

// Says `word` as word_speech reads it. Any thread; waits for the engine (speech/speaker.h).
Result<void> say_word(db::DbState& db, Speaker& speaker, const models::Word& word);

}  // namespace lumaquill::speech

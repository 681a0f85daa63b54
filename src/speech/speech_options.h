#pragma once

#include <nlohmann/json.hpp>

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::speech {

inline constexpr double slowest_rate = -1.0;
inline constexpr double fastest_rate = 1.0;

// How words are said: the rate from -1 (slowest) through 0 (the voice's own) to 1 (fastest), and
// whether a reminder's word is said aloud when the reminder is shown.
struct SpeechOptions {
  double rate = 0.0;
  bool speak_reminders = false;

  bool operator==(const SpeechOptions&) const = default;
};

// {"rate","speakReminders"} in this order.
nlohmann::ordered_json to_json(const SpeechOptions& options);

// The saved options (in the options store, db/options.h), the defaults while none were saved.
// The caller holds the DbState lock; errors are SQLite's, or "stored speech options are not
// valid".
Result<SpeechOptions> read_speech_options(db::Connection& connection);
// Saves both in one transaction; the rate must be within [slowest_rate, fastest_rate].
Result<void> write_speech_options(db::Connection& connection, const SpeechOptions& options);

}  // namespace lumaquill::speech

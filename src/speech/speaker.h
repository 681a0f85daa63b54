#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.h"

namespace lumaquill::speech {

// What every speech call answers when the desktop has no speech service.
inline constexpr std::string_view no_speech_service =
    "speech is not available: install speech-dispatcher and a voice (for example "
    "speech-dispatcher-espeak-ng)";

// The error for a language no voice speaks: no voice for "xx".
Error no_voice_for(std::string_view language);

struct Voice {
  std::string name;
  std::string language;  // a BCP 47 tag
};

// {"name","language"} in this order.
nlohmann::ordered_json to_json(const Voice& voice);

// The speech engine as the core sees it; the engine over the desktop's speech service
// (speech/engine) implements it, tests may hand in a fake. Every call may come from any thread
// and returns within a bounded time: a service that does not answer in time counts as none.
class Speaker {
 public:
  virtual ~Speaker() = default;

  // Whether speech can be offered: a speech service answers, or one can be started on first use.
  // Starts nothing.
  virtual bool available() = 0;

  // Starts saying `text` (plain text, never markup) in the voice for `language` (a BCP 47 tag
  // the caller checked; nullopt: the system's default voice) at `rate` (-1 to 1), stopping
  // whatever was being said. Returns once speaking has started. Errors: no_speech_service,
  // no_voice_for(language), or the service's own failure.
  virtual Result<void> speak(const std::string& text, const std::optional<std::string>& language,
                             double rate) = 0;

  // Stops what is being said; nothing when nothing is, or there is no service.
  virtual void stop() = 0;

  // Every voice the service offers. Error: no_speech_service.
  virtual Result<std::vector<Voice>> voices() = 0;
};

}  // namespace lumaquill::speech

/*
 * The language is quoted with nlohmann::json's dump, which escapes any quotes inside it. A voice
 * becomes an ordered JSON object.
 */
#include "speech/speaker.h"

namespace lumaquill::speech {

Error no_voice_for(std::string_view language) {
  return Error{"no voice for " + nlohmann::json(language).dump()};
}

nlohmann::ordered_json to_json(const Voice& voice) {
  return {{"name", voice.name}, {"language", voice.language}};
}

}  // namespace lumaquill::speech

/*
 * Serializes a Word into ordered JSON for the UI, with keys matching the member names. An absent
 * last_shown becomes JSON null rather than being left out.
 */
#include "models/word.h"

namespace lumaquill::models {

nlohmann::ordered_json to_json(const Word& word) {
  return {{"id", word.id},
          {"word", word.word},
          {"meaning", word.meaning},
          {"topic", word.topic},
          {"times_shown", word.times_shown},
          {"last_shown", word.last_shown ? nlohmann::ordered_json(*word.last_shown) : nullptr},
          {"created_at", word.created_at}};
}

}  // namespace lumaquill::models

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumaquill::models {

// The argument of get_words, sent by the UI under the key "params".
struct GetWordsParams {
  std::int64_t topic_id = 0;        // "topicId"
  std::string sort_field;           // "sortField": "meaning" sorts by meaning, anything else by word
  std::string sort_direction;       // "sortDirection": "desc" in any case descends
  std::optional<std::string> search;  // "search": absent or null means no filter
};

}  // namespace lumaquill::models

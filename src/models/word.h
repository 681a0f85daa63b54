#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace lumaquill::models {

// One row of the words table, as the UI receives it.
struct Word {
  std::int64_t id = 0;
  std::string word;
  std::string meaning;
  std::string topic;
  std::int64_t times_shown = 0;
  std::optional<std::string> last_shown;  // UTC text as stored; absent before the first reminder
  std::string created_at;

  bool operator==(const Word&) const = default;
};

// {"id","word","meaning","topic","times_shown","last_shown","created_at"} in this order;
// last_shown is null when absent.
nlohmann::ordered_json to_json(const Word& word);

}  // namespace lumaquill::models

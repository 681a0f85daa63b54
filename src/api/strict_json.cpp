/*
 * Parses text with nlohmann/json while a parse callback records, for each open object, the member
 * names seen so far, so a name repeated within one object rejects the whole text even when its
 * syntax is fine.
 */
#include "api/strict_json.h"

#include <set>
#include <string>
#include <vector>

namespace lumaquill::api {

std::optional<nlohmann::json> parse_strict_json(std::string_view text) {
  using nlohmann::json;
  // Innermost open object last; a nested object gets its own set, so {"a":{"a":1}} passes.
  std::vector<std::set<std::string>> open_objects;
  bool repeated_member = false;
  const json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        open_objects.emplace_back();
        break;
      case json::parse_event_t::object_end:
        open_objects.pop_back();
        break;
      case json::parse_event_t::key:
        if (!open_objects.back().insert(parsed.get<std::string>()).second) repeated_member = true;
        break;
      default:
        break;
    }
    return true;
  };
  json value = json::parse(text, watch, /*allow_exceptions=*/false);
  if (value.is_discarded() || repeated_member) return std::nullopt;
  return value;
}

}  // namespace lumaquill::api

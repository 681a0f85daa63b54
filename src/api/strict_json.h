#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lumaquill::api {

// The one JSON value of the whole text (white space around it allowed), or nothing when the text is
// not that or when any object in it names a member twice. nlohmann/json would otherwise keep the
// last of two equal members silently.
std::optional<nlohmann::json> parse_strict_json(std::string_view text);

}  // namespace lumaquill::api

#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumaquill::speech {

// Which of the engine's languages (BCP 47 tags, in the engine's order) says `wanted`: the one
// with the same tag, compared without regard to case; else one with the same primary subtag,
// the bare primary subtag first ("de-AT" takes "de", then "de-DE"; "en" takes any "en-*").
// nullopt when none has that primary subtag. Pure; any thread.
std::optional<std::size_t> match_language(std::string_view wanted,
                                          std::span<const std::string> languages);

}  // namespace lumaquill::speech

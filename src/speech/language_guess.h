#pragma once

#include <optional>
#include <string_view>

namespace lumaquill::speech {

// The language a topic is named after, as a BCP 47 tag: its name holds a language's name in
// English or in that language itself ("Spanish", "Español", "Deutsch", "日本語", "Spanish verbs"),
// compared as the search compares words (case and accents aside, whole words only). English is
// tried last, so "English–Spanish" is Spanish. nullopt for other names. Pure; any thread.
std::optional<std::string_view> guess_language(std::string_view topic_name);

}  // namespace lumaquill::speech

/*
 * Picks the engine language that best matches a wanted BCP 47 tag by making up to three passes
 * over the list, each taking the earliest match. The passes look for the same tag, then the bare
 * primary subtag, then any tag with that primary subtag. Every comparison ignores ASCII case.
 */
#include "speech/voice_match.h"

#include <algorithm>
#include <cctype>

#include "speech/language_tag.h"

namespace lumaquill::speech {
namespace {

bool same_text(std::string_view a, std::string_view b) {
  // The four-iterator std::equal also requires equal lengths, so "de" does not match "de-DE" here.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::optional<std::size_t> first_where(std::span<const std::string> languages, auto matches) {
  const auto found = std::find_if(languages.begin(), languages.end(), matches);
  if (found == languages.end()) return std::nullopt;
  return static_cast<std::size_t>(found - languages.begin());
}

}  // namespace

std::optional<std::size_t> match_language(std::string_view wanted,
                                          std::span<const std::string> languages) {
  const std::string_view primary = primary_subtag(wanted);
  // Example: wanted "de-AT" over ["de-DE", "de", "DE-at"] finds "DE-at" at index 2 on this first
  // pass. Without that entry, "de" at index 1 would win over "de-DE" at index 0 on the second
  // pass.
  if (auto exact =
          first_where(languages, [&](const auto& tag) { return same_text(tag, wanted); })) {
    return exact;
  }
  if (auto bare =
          first_where(languages, [&](const auto& tag) { return same_text(tag, primary); })) {
    return bare;
  }
  return first_where(languages,
                     [&](const auto& tag) { return same_text(primary_subtag(tag), primary); });
}

}  // namespace lumaquill::speech

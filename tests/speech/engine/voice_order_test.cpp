// Which of the service's languages a topic's language falls back to when none is the same tag
// or its bare language: the order preferred_order gives match_language.
#include "speech/engine/voice_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "speech/voice_match.h"

namespace lumaquill::speech {
namespace {

// Part of espeak-ng's list, in its order.
const std::vector<std::string> service_languages = {
    "de",     "en-029", "en-GB", "en-GB-scotland", "en-US", "en-US-nyc", "es",
    "es-419", "fr-BE",  "fr-CH", "fr-FR",          "pt",    "pt-BR",     "vi-VN-x-central"};

std::optional<std::string> chosen(const std::string& wanted, const std::string& default_language) {
  const auto order = preferred_order(service_languages, default_language);
  std::vector<std::string> ordered;
  for (const std::size_t at : order) ordered.push_back(service_languages[at]);
  const auto found = match_language(wanted, ordered);
  if (!found) return std::nullopt;
  return service_languages[order[*found]];
}

TEST(VoiceOrder, FallsBackToTheDefaultThenTheLanguagesOwnRegionThenTheSimplestTag) {
  struct Case {
    const char* wanted;
    const char* default_language;
    std::optional<std::string> chosen;
  };
  const Case cases[] = {
      {"en", "en-US", "en-US"},
      {"en-AU", "en-US", "en-US"},
      {"en", "de", "en-GB"},
      {"en-us", "de", "en-US"},
      {"en-GB-scotland", "de", "en-GB-scotland"},
      {"fr", "en-US", "fr-FR"},
      {"fr-CA", "en-US", "fr-FR"},
      {"fr-CH", "en-US", "fr-CH"},
      {"es-MX", "en-US", "es"},
      {"pt-PT", "en-US", "pt"},
      {"vi", "en-US", "vi-VN-x-central"},
      {"de-AT", "fr-FR", "de"},
      {"xx", "en-US", std::nullopt},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(chosen(each.wanted, each.default_language), each.chosen)
        << each.wanted << " with the default " << each.default_language;
  }
}

}  // namespace
}  // namespace lumaquill::speech

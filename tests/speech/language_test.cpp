/*
 * Tests three speech helpers, each as a parameterized suite over a table of cases.
 * `is_language_tag` checks whether a string has the shape of a BCP 47 tag. `guess_language` reads
 * a language from a topic's name. `match_language` picks the index of the offered voice language
 * that best fits a wanted tag.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "speech/language_guess.h"
#include "speech/language_tag.h"
#include "speech/voice_match.h"

namespace lumaquill::speech {
namespace {

// A candidate string and whether it must be accepted as a well-formed tag.
struct TagCase {
  const char* tag;
  bool well_formed;
};

class LanguageTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(LanguageTag, IsCheckedByItsShape) {
  EXPECT_EQ(is_language_tag(GetParam().tag), GetParam().well_formed) << GetParam().tag;
}

// Accepted: two- and three-letter languages, scripts, numeric and letter regions, variants, and
// extensions followed by their subtags. Private use is accepted alone or after a tag. Refused:
// empty or one-letter tags, `_`, spaces, non-ASCII letters, empty subtags, a dangling `u` or `x`,
// and subtags that are too long. A markup string is refused too.
INSTANTIATE_TEST_SUITE_P(
    Tags, LanguageTag,
    ::testing::Values(TagCase{"es", true}, TagCase{"de-AT", true}, TagCase{"zh-Hans", true},
                      TagCase{"zh-Hans-CN", true}, TagCase{"es-419", true}, TagCase{"EN-gb", true},
                      TagCase{"yue", true}, TagCase{"zh-yue-HK", true},
                      TagCase{"sl-rozaj-biske", true}, TagCase{"de-CH-1901", true},
                      TagCase{"en-US-u-ca-gregory", true}, TagCase{"en-a-bbb-x-a-ccc", true},
                      TagCase{"x-whatever", true}, TagCase{"de-x-private", true},
                      TagCase{"", false}, TagCase{"e", false}, TagCase{"español", false},
                      TagCase{"en_US", false}, TagCase{"de-", false}, TagCase{"-de", false},
                      TagCase{"de--AT", false}, TagCase{"toolonglanguage", false},
                      TagCase{"de-AT-", false}, TagCase{"en-u", false}, TagCase{"x", false},
                      TagCase{"en-x", false}, TagCase{"12", false}, TagCase{"de AT", false},
                      TagCase{"en-US-u-toolongvalue", false}, TagCase{"<speak>", false}));

// A topic name and the language to read from it. An empty `language` means no guess.
struct GuessCase {
  const char* topic;
  std::optional<std::string> language;
};

class TopicLanguageGuess : public ::testing::TestWithParam<GuessCase> {};

TEST_P(TopicLanguageGuess, ComesFromTheLanguagesNameInEnglishOrItself) {
  // The guess is turned into an `optional<string>` so it can be compared with the case's value,
  // and an empty guess matches `nullopt`.
  const auto guess = guess_language(GetParam().topic);
  EXPECT_EQ(guess ? std::optional<std::string>(*guess) : std::nullopt, GetParam().language)
      << GetParam().topic;
}

// In these cases, the English or native name matches whatever its case, and also without its
// accent (`espanol`). A match may sit anywhere as a whole word, so `Englishness` and `Deutschland
// trip` match nothing. In `English–Spanish` the other language, `es`, wins. Japanese script
// matches inside `日本語の単語`, which has no spaces.
INSTANTIATE_TEST_SUITE_P(
    Topics, TopicLanguageGuess,
    ::testing::Values(GuessCase{"Spanish", "es"}, GuessCase{"Español", "es"},
                      GuessCase{"ESPAÑOL", "es"}, GuessCase{"espanol", "es"},
                      GuessCase{"German", "de"}, GuessCase{"Deutsch", "de"},
                      GuessCase{"日本語", "ja"}, GuessCase{"日本語の単語", "ja"},
                      GuessCase{"Japanese", "ja"}, GuessCase{"Français", "fr"},
                      GuessCase{"Русский", "ru"}, GuessCase{"Ελληνικά", "el"},
                      GuessCase{"Spanish verbs", "es"}, GuessCase{"verbs (Italian)", "it"},
                      GuessCase{"English–Spanish", "es"}, GuessCase{"English", "en"},
                      GuessCase{"Bahasa Indonesia", "id"}, GuessCase{"Animals", std::nullopt},
                      GuessCase{"Englishness", std::nullopt}, GuessCase{"", std::nullopt},
                      GuessCase{"Deutschland trip", std::nullopt}));

// A wanted tag, the offered languages, and the index that must be chosen, or none.
struct MatchCase {
  const char* wanted;
  std::vector<std::string> languages;
  std::optional<std::size_t> chosen;
};

class VoiceLanguage : public ::testing::TestWithParam<MatchCase> {};

TEST_P(VoiceLanguage, MatchesByTagElseByPrimarySubtag) {
  const auto& [wanted, languages, chosen] = GetParam();
  EXPECT_EQ(match_language(wanted, languages), chosen) << wanted;
}

const std::vector<std::string> offered = {"en-GB", "de-CH", "de", "en", "es-419", "es", "fr-BE"};

// An exact tag wins, ignoring case (`DE-ch` gives 1). Next comes the offered entry equal to the
// bare primary subtag (`de-AT` gives 2, `en-AU` gives 3 rather than `en-GB`). Last comes the first
// entry sharing the primary subtag (`fr-CA` gives 6, and `en` against `en-GB`, `en-US` gives 0).
// An empty list gives none.
INSTANTIATE_TEST_SUITE_P(
    Voices, VoiceLanguage,
    ::testing::Values(MatchCase{"de-CH", offered, 1}, MatchCase{"DE-ch", offered, 1},
                      MatchCase{"de-AT", offered, 2}, MatchCase{"de", offered, 2},
                      MatchCase{"en", offered, 3}, MatchCase{"en-AU", offered, 3},
                      MatchCase{"es-MX", offered, 5}, MatchCase{"fr", offered, 6},
                      MatchCase{"fr-CA", offered, 6}, MatchCase{"ja", offered, std::nullopt},
                      MatchCase{"en", {"en-GB", "en-US"}, 0}, MatchCase{"es", {}, std::nullopt}));

}  // namespace
}  // namespace lumaquill::speech

#include "search/search_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace lumaquill::search {
namespace {

using Tokens = std::vector<std::string>;

struct TokenCase {
  const char* text;
  Tokens expected;
};

void PrintTo(const TokenCase& token_case, std::ostream* out) { *out << token_case.text; }

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, FoldsAndSplits) { EXPECT_EQ(tokens(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, TokenTable,
    ::testing::Values(
        // Case folding beyond ASCII, including the forms that grow or change letters.
        TokenCase{"ÊTRE Straße ΣΟΦΙΑΣ", {"etre", "strasse", "σοφιασ"}},
        // Accents in precomposed and decomposed spelling fold the same.
        TokenCase{"Caf\u00e9 Cafe\u0301", {"cafe", "cafe"}}, TokenCase{"İstanbul", {"istanbul"}},
        TokenCase{"σοφία", {"σοφια"}},
        // Hebrew points and Arabic vowel marks are combining marks; direction marks separate.
        TokenCase{"\u200fשָׁלוֹם\u200f", {"שלום"}}, TokenCase{"مَرْحَبًا", {"مرحبا"}},
        // Korean keeps its syllables: decomposition is undone after the marks are dropped.
        TokenCase{"한국어", {"한국어"}},
        // Scripts without spaces and emoji: one token per character.
        TokenCase{"日本語を", {"日", "本", "語", "を"}}, TokenCase{"I❤NY 🍎", {"i", "❤", "ny", "🍎"}},
        TokenCase{"👩\u200d💻", {"👩", "💻"}},
        // Punctuation, the full-text syntax and ASCII symbols only separate.
        TokenCase{R"(C++ "NEAR" (a* -b) x:y AND/OR)",
                  {"c", "near", "a", "b", "x", "y", "and", "or"}},
        TokenCase{"«bonjour» — ça va?", {"bonjour", "ca", "va"}}, TokenCase{"", {}},
        // Bytes that are not UTF-8 become a replacement character, kept as a symbol.
        TokenCase{"ab\xff", {"ab", "\uFFFD"}}));

TEST(QueryPhrases, OnePhrasePerWordAndWordsWithoutTokensLeftOut) {
  EXPECT_EQ(query_phrases("  Don't\u3000日本語  * ( - serend"),
            (std::vector<Tokens>{{"don", "t"}, {"日", "本", "語"}, {"serend"}}));
  EXPECT_TRUE(query_phrases(" \t\u00a0").empty());
  EXPECT_TRUE(query_phrases(R"("" * :)").empty());
}

TEST(IndexText, TokensJoinedBySingleSpaces) {
  EXPECT_EQ(index_text("  Le  Café,\tplease "), "le cafe please");
}

}  // namespace
}  // namespace lumaquill::search

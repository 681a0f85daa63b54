#include "text/folding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace lumaquill::text {
namespace {

using Tokens = std::vector<std::string>;

struct TokenCase {
  const char* text;
  Tokens expected;
};

void PrintTo(const TokenCase& token_case, std::ostream* out) { *out << token_case.text; }

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, FoldsAndSplits) { EXPECT_EQ(tokens(GetParam().text), GetParam().expected); }

const TokenCase token_cases[] = {
    // Case folding beyond ASCII, including the forms that grow or change letters.
    {"ÊTRE Straße ΣΟΦΙΑΣ", {"etre", "strasse", "σοφιασ"}},
    {"İstanbul", {"istanbul"}},
    {"ẞẞẞẞẞẞẞẞẞẞßßßßßßßßßß", {"ssssssssssssssssssssssssssssssssssssssss"}},
    // Accents in precomposed and decomposed spelling fold the same.
    {"Caf\u00e9 Cafe\u0301", {"cafe", "cafe"}},
    {"σοφία", {"σοφια"}},
    // Hebrew points and Arabic vowel marks are combining marks; direction marks separate.
    {"\u200fשָׁלוֹם\u200f", {"שלום"}},
    {"مَرْحَبًا", {"مرحبا"}},
    // Korean keeps its syllables: decomposition is undone after the marks are dropped.
    {"한국어", {"한국어"}},
    // Scripts without spaces and emoji: one token per character.
    {"日本語を", {"日", "本", "語", "を"}},
    {"I❤NY 🍎", {"i", "❤", "ny", "🍎"}},
    {"👩\u200d💻", {"👩", "💻"}},
    // Punctuation, the full-text syntax and ASCII symbols only separate.
    {R"(C++ "NEAR" (a* -b) x:y AND/OR)", {"c", "near", "a", "b", "x", "y", "and", "or"}},
    {"«bonjour» — ça va?", {"bonjour", "ca", "va"}},
    {"", {}},
    // Bytes that are not UTF-8 become a replacement character, kept as a symbol.
    {"ab\xff", {"ab", "\uFFFD"}},
    // Characters assigned after Unicode 14 (Kawi letters) are symbols, whatever the system's
    // tables know of them, so the index already stored and new queries agree.
    {"a\U00011F04\U00011F05b", {"a", "\U00011F04", "\U00011F05", "b"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TokenTable, ::testing::ValuesIn(token_cases));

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
}  // namespace lumaquill::text

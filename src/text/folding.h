#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumaquill::text {

// How text is compared when searching: pure functions, no database, the same for the index and
// the query so that both sides always agree.
//
// Folding: Unicode case folding, then canonical decomposition, then every combining mark of
// category Mn is dropped and the rest recomposed ("Café" and "CAFE" both fold to "cafe", "שָׁלוֹם"
// to "שלום"). Invalid UTF-8 becomes U+FFFD. The characters folding knows are those of Unicode
// 14.0, whatever the system's tables: one assigned later is a symbol, as an unassigned one is.
//
// Tokens, from the folded text: runs of letters, digits and the remaining marks. White space,
// punctuation, control and format characters (zero-width joiners, direction marks) separate
// them. A character of a script written without spaces (Han, Hiragana, Katakana, Thai, Lao,
// Khmer, Myanmar, Yi) and every non-ASCII symbol (emoji) is a token of its own, so that a phrase
// of such tokens matches any run of them inside a longer text ("語" finds "日本語").

// What the folding and the tokens depend on besides the text: the Unicode version of ICU's case
// folding and normalisation tables, and the version of the rules above.
// The index records it, since an upgrade (or a file from another computer) may fold differently.
std::string folding_version();

// The folded tokens of `text`.
std::vector<std::string> tokens(std::string_view text);

// The folded tokens of `text` separated by single spaces: what the index stores.
std::string index_text(std::string_view text);

// The query's words (split at white space), each as the phrase of its tokens; words without any
// token (only punctuation such as `"`, `*` or `(`) are left out.
std::vector<std::vector<std::string>> query_phrases(std::string_view query);

}  // namespace lumaquill::text

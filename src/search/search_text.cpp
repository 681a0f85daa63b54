/*
 * Turns text into the folded tokens that the full-text index stores and that queries match. ICU
 * full case folding comes first, then NFD, then nonspacing marks are dropped, then NFC. The result
 * is cut at separators, and symbols, unassigned code points and characters of unspaced scripts
 * each stand as a token alone. index_text joins the tokens for the index, and query_phrases makes
 * one phrase per whitespace-separated query word. folding_version names the rules and Unicode
 * tables, so an index built under other ones can be detected.
 */
#include "search/search_text.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>
#include <QChar>
#include <QList>
#include <QString>

#include <cstddef>
#include <string>

namespace lumaquill::search {

namespace {

// One more whenever the rules of this file change what they give for the same text and tables.
constexpr int folding_rules_version = 1;

enum class Kind { separator, letter, alone };

// Text in these scripts puts no spaces between words, so each character becomes a token of its own
// instead of the whole line becoming one token.
bool is_spaceless_script(char32_t code_point) {
  switch (QChar::script(code_point)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
    case QChar::Script_Yi:
      return true;
    default:
      return false;
  }
}

Kind kind_of(char32_t code_point) {
  // The index's own tokenizer splits at every ASCII character that is not a letter or digit, so
  // the tokens made here never hold one.
  if (code_point < 0x80) {
    const auto ascii = static_cast<char>(code_point);
    const bool alphanumeric = (ascii >= 'a' && ascii <= 'z') || (ascii >= 'A' && ascii <= 'Z') ||
                              (ascii >= '0' && ascii <= '9');
    return alphanumeric ? Kind::letter : Kind::separator;
  }
  // A non-ASCII character is classed by its Unicode general category in Qt's tables.
  switch (QChar::category(code_point)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
      return Kind::separator;
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
    case QChar::Other_NotAssigned:  // most likely an emoji newer than Qt's tables
      return Kind::alone;
    default:
      // Letters, digits and combining marks of other categories extend the current token.
      return is_spaceless_script(code_point) ? Kind::alone : Kind::letter;
  }
}

// Full case folding, which may lengthen the text ("ß" becomes "ss"): ICU's, since Qt's maps one
// code unit to one. A first guess of the length, then the length ICU asks for.
QString case_folded(const QString& text) {
  const auto* source = reinterpret_cast<const UChar*>(text.utf16());
  const auto source_length = static_cast<int32_t>(text.size());
  // The first guess leaves 16 code units of room for foldings that lengthen the text.
  std::u16string folded(static_cast<std::size_t>(text.size()) + 16, u'\0');
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        u_strFoldCase(reinterpret_cast<UChar*>(folded.data()), static_cast<int32_t>(folded.size()),
                      source, source_length, U_FOLD_CASE_DEFAULT, &status);
    // On overflow, ICU's returned length is the size it needs, so the buffer is resized to it and
    // the folding runs again.
    if (status != U_BUFFER_OVERFLOW_ERROR) {
      return QString(reinterpret_cast<const QChar*>(folded.data()), length);
    }
    folded.resize(static_cast<std::size_t>(length));
  }
}

// Accents are removed by decomposing and dropping nonspacing marks: "É" folds to "é", NFD splits
// it into "e" plus U+0301, the mark is dropped, and NFC gives "e".
std::u32string folded(std::string_view text) {
  const QString decomposed =
      case_folded(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))
          .normalized(QString::NormalizationForm_D);
  std::u32string kept;
  kept.reserve(static_cast<std::size_t>(decomposed.size()));
  for (const char32_t code_point : decomposed.toUcs4()) {
    if (QChar::category(code_point) != QChar::Mark_NonSpacing) kept.push_back(code_point);
  }
  const QString composed = QString::fromUcs4(kept.data(), static_cast<qsizetype>(kept.size()))
                               .normalized(QString::NormalizationForm_C);
  std::u32string result;
  for (const char32_t code_point : composed.toUcs4()) result.push_back(code_point);
  return result;
}

std::string utf8(const std::u32string& code_points) {
  const QByteArray bytes =
      QString::fromUcs4(code_points.data(), static_cast<qsizetype>(code_points.size())).toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

// Any change in the rules version or in either Unicode version gives a different string, and a
// different string makes the index rebuild.
std::string folding_version() {
  UVersionInfo icu_unicode;
  u_getUnicodeVersion(icu_unicode);
  char icu_unicode_text[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(icu_unicode, icu_unicode_text);
  return "rules " + std::to_string(folding_rules_version) + ", ICU Unicode " + icu_unicode_text +
         ", Qt Unicode " + std::to_string(static_cast<int>(QChar::currentUnicodeVersion()));
}

// For example, "Hello, 世界" gives "hello", "世" and "界": the comma and the space end the run, and
// each Han character stands alone.
std::vector<std::string> tokens(std::string_view text) {
  std::vector<std::string> found;
  std::u32string run;
  const auto end_run = [&] {
    if (!run.empty()) found.push_back(utf8(run));
    run.clear();
  };
  for (const char32_t code_point : folded(text)) {
    switch (kind_of(code_point)) {
      case Kind::separator:
        end_run();
        break;
      case Kind::letter:
        run.push_back(code_point);
        break;
      case Kind::alone:
        end_run();
        found.push_back(utf8(std::u32string(1, code_point)));
        break;
    }
  }
  end_run();
  return found;
}

// Tokens are joined by single spaces, which the index's ascii tokenizer splits at, so the index
// stores exactly these tokens; empty text gives an empty string.
std::string index_text(std::string_view text) {
  std::string joined;
  for (const std::string& token : tokens(text)) {
    if (!joined.empty()) joined += ' ';
    joined += token;
  }
  return joined;
}

// For example, "New-York café" gives the phrases ["new", "york"] and ["cafe"]. A word of only
// punctuation yields no tokens and adds no phrase, so a blank query gives an empty list.
std::vector<std::vector<std::string>> query_phrases(std::string_view query) {
  std::vector<std::vector<std::string>> phrases;
  std::u32string word;
  const auto end_word = [&] {
    auto phrase = tokens(utf8(word));
    if (!phrase.empty()) phrases.push_back(std::move(phrase));
    word.clear();
  };
  const QString text = QString::fromUtf8(query.data(), static_cast<qsizetype>(query.size()));
  for (const char32_t code_point : text.toUcs4()) {
    // Words are cut only at whitespace here, so punctuation inside a word splits it into tokens of
    // one phrase rather than into separate phrases.
    if (QChar::isSpace(code_point)) {
      end_word();
    } else {
      word.push_back(code_point);
    }
  }
  end_word();
  return phrases;
}

}  // namespace lumaquill::search

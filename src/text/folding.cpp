#include "text/folding.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

#include "text/utf8.h"
#include "text/white_space.h"

namespace lumaquill::text {

namespace {

// One more whenever the rules of this file change what they give for the same text and tables.
constexpr int folding_rules_version = 1;

enum class Kind { separator, letter, alone };

// The Unicode version whose characters folding knows, pinned so that the stored index and later
// queries agree whatever ICU the system brings: a character assigned after it is kept whole as a
// symbol, as one not assigned at all is.
constexpr UVersionInfo known_version = {14, 0, 0, 0};

bool is_known(char32_t code_point) {
  UVersionInfo age;
  u_charAge(static_cast<UChar32>(code_point), age);
  return !std::lexicographical_compare(std::begin(known_version), std::end(known_version),
                                       std::begin(age), std::end(age));
}

bool is_spaceless_script(char32_t code_point) {
  UErrorCode status = U_ZERO_ERROR;
  switch (uscript_getScript(static_cast<UChar32>(code_point), &status)) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_THAI:
    case USCRIPT_LAO:
    case USCRIPT_KHMER:
    case USCRIPT_MYANMAR:
    case USCRIPT_YI:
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
  if (!is_known(code_point)) return Kind::alone;
  switch (u_charType(static_cast<UChar32>(code_point))) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
      return Kind::separator;
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
    case U_UNASSIGNED:
      return Kind::alone;
    default:
      return is_spaceless_script(code_point) ? Kind::alone : Kind::letter;
  }
}

void append_utf16(std::u16string& units, char32_t code_point) {
  if (code_point < 0x10000) {
    units.push_back(static_cast<char16_t>(code_point));
  } else {
    const char32_t offset = code_point - 0x10000;
    units.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    units.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
  }
}

// UTF-8 as UTF-16, each byte that starts no valid sequence as U+FFFD.
std::u16string utf16(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) {
    const auto decoded = decode_at(text, position);
    append_utf16(units, decoded ? decoded->value : U'\uFFFD');
    position += decoded ? decoded->length : 1;
  }
  return units;
}

// Valid UTF-16 (made by utf16() and ICU) as code points.
std::u32string code_points(const std::u16string& units) {
  std::u32string points;
  points.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
      points.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
    } else {
      points.push_back(unit);
    }
  }
  return points;
}

// Runs an ICU string transformation that may lengthen its input: a first guess of the length,
// then the length ICU asks for.
template <typename Transform>
std::u16string transformed(const std::u16string& source, Transform transform) {
  std::u16string result(source.size() + 16, u'\0');
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        transform(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()),
                  reinterpret_cast<const UChar*>(source.data()),
                  static_cast<int32_t>(source.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR) {
      result.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
      return result;
    }
    result.resize(static_cast<std::size_t>(length));
  }
}

std::u16string normalized(const std::u16string& source, const UNormalizer2* form) {
  return transformed(source, [form](UChar* out, int32_t capacity, const UChar* in, int32_t size,
                                    UErrorCode* status) {
    return unorm2_normalize(form, in, size, out, capacity, status);
  });
}

// Full case folding, which may lengthen the text ("ß" becomes "ss"); then canonical
// decomposition, the marks of category Mn dropped, and the rest recomposed.
std::u32string folded(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* decompose = unorm2_getNFDInstance(&status);
  const UNormalizer2* compose = unorm2_getNFCInstance(&status);
  const std::u16string case_folded = transformed(
      utf16(text),
      [](UChar* out, int32_t capacity, const UChar* in, int32_t size, UErrorCode* error) {
        return u_strFoldCase(out, capacity, in, size, U_FOLD_CASE_DEFAULT, error);
      });
  std::u16string kept;
  for (const char32_t code_point : code_points(normalized(case_folded, decompose))) {
    const bool mark = u_charType(static_cast<UChar32>(code_point)) == U_NON_SPACING_MARK;
    if (!mark || !is_known(code_point)) append_utf16(kept, code_point);
  }
  return code_points(normalized(kept, compose));
}

std::string utf8(const std::u32string& points) {
  std::string bytes;
  for (const char32_t code_point : points) append_utf8(bytes, code_point);
  return bytes;
}

}  // namespace

std::string folding_version() {
  UVersionInfo icu_unicode;
  u_getUnicodeVersion(icu_unicode);
  char icu_unicode_text[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(icu_unicode, icu_unicode_text);
  return "rules " + std::to_string(folding_rules_version) + ", ICU Unicode " + icu_unicode_text;
}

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

std::string index_text(std::string_view text) {
  std::string joined;
  for (const std::string& token : tokens(text)) {
    if (!joined.empty()) joined += ' ';
    joined += token;
  }
  return joined;
}

std::vector<std::vector<std::string>> query_phrases(std::string_view query) {
  std::vector<std::vector<std::string>> phrases;
  std::u32string word;
  const auto end_word = [&] {
    auto phrase = tokens(utf8(word));
    if (!phrase.empty()) phrases.push_back(std::move(phrase));
    word.clear();
  };
  for (const char32_t code_point : code_points(utf16(query))) {
    if (is_white_space(code_point)) {
      end_word();
    } else {
      word.push_back(code_point);
    }
  }
  end_word();
  return phrases;
}

}  // namespace lumaquill::text

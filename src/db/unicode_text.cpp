/*
 * Trims white space from both ends of UTF-8 text by code point, using either of two sets, and
 * lowercases text through Qt. Trimming returns a view into the input, never a copy. A byte
 * sequence that is not valid UTF-8 stops the trim at the point where it is met.
 */
#include "db/unicode_text.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace lumaquill::db {

namespace {

constexpr std::array<char32_t, 25> white_space = {
    0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

// What JavaScript's String.prototype.trim removes: the same set without U+0085, with U+FEFF.
constexpr std::array<char32_t, 25> ecmascript_white_space = {
    0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0xA0,   0x1680, 0x2000,
    0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009,
    0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};

// This is a linear search over the 25 entries of a set.
template <std::size_t N>
bool is_in(const std::array<char32_t, N>& set, char32_t code_point) {
  return std::find(set.begin(), set.end(), code_point) != set.end();
}

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// The code point whose encoding starts at `position`, or nothing for an invalid sequence
// (truncated, overlong, surrogate or beyond U+10FFFF).
std::optional<Decoded> decode_at(std::string_view text, std::size_t position) {
  // position must be below text.size(); both trimming loops keep it there.
  const auto lead = static_cast<unsigned char>(text[position]);
  if (lead < 0x80) return Decoded{lead, 1};

  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t smallest = 0;
  // Leads 0xC0, 0xC1 and 0xF5 to 0xFF fall to the else branch, as do stray continuation bytes 0x80
  // to 0xBF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code_point = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code_point = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code_point = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // For example, a three-byte lead with only two bytes left returns nothing.
  if (text.size() - position < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[position + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // For example, bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9, with length 2.
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // As an overlong example, E0 80 80 decodes to 0, which is below 0x800 and is refused.
  if (code_point < smallest || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return Decoded{code_point, length};
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

template <std::size_t N>
std::string_view trim_code_points(std::string_view text, const std::array<char32_t, N>& blanks) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto decoded = decode_at(text, begin);
    // An invalid sequence ends the leading trim just as a non-blank would.
    if (!decoded || !is_in(blanks, decoded->code_point)) break;
    begin += decoded->length;
  }

  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && end - start < 4 && is_continuation(text[start])) --start;
    const auto decoded = decode_at(text, start);
    // The decoded length must reach exactly to end; otherwise the bytes before end are not one
    // whole code point, and trimming stops.
    if (!decoded || decoded->length != end - start || !is_in(blanks, decoded->code_point)) break;
    end = start;
  }
  // All-blank text leaves begin equal to the size, so the result is empty.
  return text.substr(begin, end - begin);
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  return trim_code_points(text, white_space);
}

std::string_view trim_ecmascript_white_space(std::string_view text) {
  return trim_code_points(text, ecmascript_white_space);
}

std::string to_lower(std::string_view text) {
  // The text goes through UTF-16 and Qt's Unicode lowercasing, so the result is a new string whose
  // byte length may differ from the input's.
  const QByteArray lowered =
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toUtf8();
  return std::string(lowered.constData(), static_cast<std::size_t>(lowered.size()));
}

}  // namespace lumaquill::db

/*
 * Trims white space from both ends of UTF-8 text by decoding code points and matching them against
 * one of two fixed sets. The result is a view into the caller's buffer, so nothing is copied. The
 * backward scan steps back over at most three continuation bytes to find where the last code point
 * starts. Any byte that does not decode stops the scan on that side, so that byte is kept.
 */
#include "text/white_space.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "text/utf8.h"

namespace lumaquill::text {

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

template <std::size_t N>
bool is_in(const std::array<char32_t, N>& set, char32_t code_point) {
  return std::find(set.begin(), set.end(), code_point) != set.end();
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

template <std::size_t N>
std::string_view trim_code_points(std::string_view text, const std::array<char32_t, N>& blanks) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto decoded = decode_at(text, begin);
    if (!decoded || !is_in(blanks, decoded->value)) break;
    begin += decoded->length;
  }

  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && end - start < 4 && is_continuation(text[start])) --start;
    const auto decoded = decode_at(text, start);
    // The length check rejects a lead byte whose sequence does not end exactly at `end`. For
    // example, in C3 A9 80 the scan back reaches C3, which decodes to length 2, not 3, so trimming
    // stops there.
    if (!decoded || decoded->length != end - start || !is_in(blanks, decoded->value)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  return trim_code_points(text, white_space);
}

bool is_white_space(char32_t code_point) { return is_in(white_space, code_point); }

std::string_view trim_ecmascript_white_space(std::string_view text) {
  return trim_code_points(text, ecmascript_white_space);
}

}  // namespace lumaquill::text

/*
 * Reads, writes, repairs and counts UTF-8. decode_at checks one sequence at an offset: the lead
 * byte range, continuation bytes, overlong forms, surrogates and the U+10FFFF ceiling.
 * repaired_utf8 walks a buffer with it, copying each valid sequence whole and putting U+FFFD for
 * each byte that starts none, then resuming at the next byte. append_utf8 and code_point_count do
 * no checking of their own, so both rely on a scalar value or valid text.
 */
#include "text/utf8.h"

namespace lumaquill::text {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

}  // namespace

std::optional<CodePoint> decode_at(std::string_view text, std::size_t position) {
  const auto lead = static_cast<unsigned char>(text[position]);
  if (lead < 0x80) return CodePoint{lead, 1};

  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t smallest = 0;
  // Leads C0 and C1 could only start overlong two-byte forms, so this range begins at C2. Leads F5
  // and above would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code_point = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code_point = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code_point = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // Without this, a sequence cut off at the end would be read past the text. For example, lead E2
  // with only two bytes left gives nothing.
  if (text.size() - position < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[position + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // For E2 82 AC the value goes 0x2, then 0x82, then 0x20AC.
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // E0 80 80 decodes to 0, which is below 0x800, so this overlong form is rejected.
  if (code_point < smallest || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return CodePoint{code_point, length};
}

void append_utf8(std::string& bytes, char32_t code_point) {
  const auto byte = [&](char32_t value) { bytes += static_cast<char>(value); };
  if (code_point < 0x80) {
    byte(code_point);
  } else if (code_point < 0x800) {
    byte(0xC0 | (code_point >> 6));
    byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    byte(0xE0 | (code_point >> 12));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  } else {
    byte(0xF0 | (code_point >> 18));
    byte(0x80 | ((code_point >> 12) & 0x3F));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  }
}

std::string repaired_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t position = 0; position < bytes.size();) {
    if (const auto decoded = decode_at(bytes, position)) {
      text += bytes.substr(position, decoded->length);
      position += decoded->length;
    } else {
      text += replacement_character;
      ++position;
    }
  }
  return text;
}

std::size_t code_point_count(std::string_view text) {
  std::size_t count = 0;
  for (const char byte : text) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace lumaquill::text

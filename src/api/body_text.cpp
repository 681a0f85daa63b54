/*
 * Turns response bytes into valid UTF-8 by walking them one sequence at a time. body_as_text asks
 * valid_sequence_length how long the sequence at the front is, copies it when it is valid, and
 * otherwise emits U+FFFD and skips a single byte. A broken multi-byte sequence therefore yields
 * one replacement per byte.
 */
#include "api/body_text.h"

#include <cstddef>
#include <cstdint>

namespace lumaquill::api {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at the start of `bytes`, or 0.
std::size_t valid_sequence_length(std::string_view bytes) {
  const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(bytes[index]); };
  const auto continuation = [&](std::size_t index) {
    return index < bytes.size() && (byte(index) & 0xC0) == 0x80;
  };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code_point = 0;
  // Lead bytes 0xC0 and 0xC1 are excluded because they could only encode overlong forms below
  // 0x80. Longer overlong forms are caught after decoding.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    return 0;
  }
  for (std::size_t index = 1; index < length; ++index) {
    // A missing or wrong continuation byte rejects the whole sequence, including one cut off at
    // the end of the input.
    if (!continuation(index)) return 0;
    code_point = (code_point << 6) | (byte(index) & 0x3F);
  }
  // For example, E0 80 80 decodes to 0 and is overlong, while F4 90 80 80 decodes to 0x110000 and
  // is rejected as above 0x10FFFF.
  const bool overlong =
      (length == 3 && code_point < 0x800) || (length == 4 && code_point < 0x10000);
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (overlong || surrogate || code_point > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string body_as_text(std::string_view bytes) {
  std::string text;
  // Valid input keeps its size, so this reserve is enough for it. Each replaced byte grows the
  // text by two bytes.
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::size_t length = valid_sequence_length(bytes);
    if (length == 0) {
      text += replacement_character;
      bytes.remove_prefix(1);
    } else {
      text += bytes.substr(0, length);
      bytes.remove_prefix(length);
    }
  }
  return text;
}

}  // namespace lumaquill::api

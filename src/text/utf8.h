#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumaquill::text {

// One code point as read from UTF-8: its value and the length of its encoding in bytes.
struct CodePoint {
  char32_t value;
  std::size_t length;
};

// The code point whose encoding starts at byte `position` (< text.size()) of `text`, or nothing
// for an invalid sequence: truncated, overlong, a surrogate or beyond U+10FFFF.
std::optional<CodePoint> decode_at(std::string_view text, std::size_t position);

// Appends the UTF-8 encoding of `code_point` (a Unicode scalar value) to `bytes`.
void append_utf8(std::string& bytes, char32_t code_point);

// `bytes` made valid UTF-8: valid sequences pass unchanged, every byte that does not start one
// becomes U+FFFD. For text from outside (a server's body, a dictionary's answer, a message from
// another process) that travels on inside JSON, which must be UTF-8.
std::string repaired_utf8(std::string_view bytes);

// How many code points valid UTF-8 `text` holds: the bytes that are not continuation bytes.
std::size_t code_point_count(std::string_view text);

}  // namespace lumaquill::text

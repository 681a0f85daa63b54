#include "version/version.h"

#include <array>
#include <cstddef>
#include <limits>

namespace lumaquill::version {
namespace {

// Unicode White_Space, as UTF-8.
// clang-format off
constexpr std::array<std::string_view, 25> white_space = {
    "\t", "\n", "\v", "\f", "\r", " ",
    "\xC2\x85",                                        // U+0085
    "\xC2\xA0",                                        // U+00A0
    "\xE1\x9A\x80",                                    // U+1680
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",    // U+2000..
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A",                    // ..U+200A
    "\xE2\x80\xA8", "\xE2\x80\xA9",                    // U+2028, U+2029
    "\xE2\x80\xAF",                                    // U+202F
    "\xE2\x81\x9F",                                    // U+205F
    "\xE3\x80\x80",                                    // U+3000
};
// clang-format on

std::string_view trim_white_space(std::string_view text) {
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const std::string_view space : white_space) {
      if (text.starts_with(space)) {
        text.remove_prefix(space.size());
        trimmed = true;
      }
      if (text.ends_with(space)) {
        text.remove_suffix(space.size());
        trimmed = true;
      }
    }
  }
  return text;
}

std::uint64_t read_piece(std::string_view piece) {
  if (piece.empty()) return 0;
  std::uint64_t number = 0;
  constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
  for (const char digit : piece) {
    if (digit < '0' || digit > '9') return 0;
    const auto value = static_cast<std::uint64_t>(digit - '0');
    if (number > (limit - value) / 10) return 0;
    number = number * 10 + value;
  }
  return number;
}

}  // namespace

Version parse(std::string_view text) {
  text = trim_white_space(text);
  while (text.starts_with('v')) text.remove_prefix(1);
  text = text.substr(0, text.find_first_of("-+"));

  std::array<std::uint64_t, 3> numbers{};
  for (std::uint64_t& number : numbers) {
    const std::size_t dot = text.find('.');
    number = read_piece(text.substr(0, dot));
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return {numbers[0], numbers[1], numbers[2]};
}

}  // namespace lumaquill::version

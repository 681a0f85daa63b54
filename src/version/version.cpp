/*
 * Turns a version text into three numbers. parse trims the text, strips leading v's and any
 * suffix, then hands each dot-separated piece to read_piece.
 */
#include "version/version.h"

#include <array>
#include <cstddef>
#include <limits>

#include "text/white_space.h"

namespace lumaquill::version {
namespace {

std::uint64_t read_piece(std::string_view piece) {
  if (piece.empty()) return 0;
  std::uint64_t number = 0;
  constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
  for (const char digit : piece) {
    if (digit < '0' || digit > '9') return 0;
    const auto value = static_cast<std::uint64_t>(digit - '0');
    // Stops before number * 10 + value would pass 2^64 - 1, so an overflowing piece counts as 0,
    // not as the largest value.
    if (number > (limit - value) / 10) return 0;
    number = number * 10 + value;
  }
  return number;
}

}  // namespace

Version parse(std::string_view text) {
  text = text::trim_white_space(text);
  while (text.starts_with('v')) text.remove_prefix(1);
  // find_first_of gives npos when there is no suffix, and substr then keeps the whole text;
  // "1.2.3-rc.1" becomes "1.2.3".
  text = text.substr(0, text.find_first_of("-+"));

  std::array<std::uint64_t, 3> numbers{};
  for (std::uint64_t& number : numbers) {
    const std::size_t dot = text.find('.');
    number = read_piece(text.substr(0, dot));
    // For "1.2" the loop reads 1, then 2, then stops here with patch left at 0.
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return {numbers[0], numbers[1], numbers[2]};
}

}  // namespace lumaquill::version

#include "text/white_space.h"

#include <gtest/gtest.h>

namespace lumaquill::text {
namespace {

TEST(WhiteSpace, TrimsWhiteSpaceOnlyWhereItDecodesAsSuch) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"  a b  ", "a b"},
      {"\t\n\v\f\r x \u0085\u1680\u2028\u2029\u202f\u205f", "x"},
      {"\u3000\u00a0\u2000\u200a", ""},
      {"\u00a0é\u2003", "é"},
      {"\u200bx\u200b", "\u200bx\u200b"},  // zero-width space is not white space
      {"\xc0\xa0x", "\xc0\xa0x"},          // overlong encoding of a blank
      {"x\xe3\x80", "x\xe3\x80"},          // truncated U+3000
      {"\xa0x\xa0", "\xa0x\xa0"},          // stray continuation bytes
      {" \xe3\x80\x80\x80 ", "\x80"},      // U+3000, then a stray byte that is kept
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_white_space(text), trimmed) << text;
}

TEST(WhiteSpace, TrimsLikeTheUiFields) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\ufeff\t x \u3000\ufeff", "x"},    // a byte order mark is trimmed
      {"\u0085x\u0085", "\u0085x\u0085"},  // NEL is not, as in the UI
      {"\xa0x ", "\xa0x"},
  };
  for (const auto& [text, trimmed] : cases) {
    EXPECT_EQ(trim_ecmascript_white_space(text), trimmed) << text;
  }
}
}  // namespace
}  // namespace lumaquill::text

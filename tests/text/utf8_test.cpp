/*
 * Checks, through a table of byte strings and their expected repair, that repaired_utf8 keeps
 * well-formed UTF-8 as it is and turns bad bytes into U+FFFD.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lumaquill::text {
namespace {

TEST(Utf8, RepairKeepsValidSequencesAndReplacesEachByteThatStartsNone) {
  const std::string replacement = "\uFFFD";
  // A broken sequence gives one replacement per byte, so an encoded surrogate gives three and a
  // code point above U+10FFFF gives four.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"plain é 語 🙂", "plain é 語 🙂"},
      {"a\xff"
       "b",
       "a" + replacement + "b"},
      {"\xc0\xa0", replacement + replacement},                    // overlong blank
      {"\xe2\x80", replacement + replacement},                    // truncated at the end
      {"\xe0\x80\x41", replacement + replacement + "A"},          // broken in the middle
      {"\xed\xa0\x80", replacement + replacement + replacement},  // a surrogate
      {"\xf4\x90\x80\x80", replacement + replacement + replacement + replacement},  // > U+10FFFF
  };
  for (const auto& [bytes, repaired] : cases) EXPECT_EQ(repaired_utf8(bytes), repaired) << bytes;
}

}  // namespace
}  // namespace lumaquill::text

/*
 * Checks requested_word, which trims and shortens text offered for quick add. It also checks the
 * take_add_word_request command, run through dispatch_call with an AddWordRequests registered in a
 * ManagedState, which answers with the word as JSON or with null.
 */
#include "quick_add/add_word_request.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dispatch_call.h"
#include "fake_app_handle.h"

namespace lumaquill::quick_add {
namespace {

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int index = 0; index < times; ++index) all += text;
  return all;
}

TEST(RequestedWord, IsTrimmedAndCutAtTwoHundredCharacters) {
  struct Case {
    std::string text;
    std::string word;
  };
  // The limit counts characters, not bytes: 250 two-byte é become 200, and 201 four-byte emoji
  // become 200. Trimming also happens after the cut, and a byte that is not valid UTF-8 becomes
  // the replacement character.
  for (const auto& [text, word] : std::vector<Case>{
           {"serendipity", "serendipity"},
           {" \t\n serendipity\r\n", "serendipity"},
           {"\xE3\x80\x80"
            "日本語\xC2\xA0",
            "日本語"},  // ideographic and no-break spaces
           {"two words", "two words"},
           {"", ""},
           {" \n\t ", ""},
           {repeated("é", 250), repeated("é", 200)},
           {repeated("a", 199) + " b", repeated("a", 199)},  // no blank left at the cut
           {repeated("😀", 201), repeated("😀", 200)},
           {"caf\xE9", "caf\xEF\xBF\xBD"},
       }) {
    EXPECT_EQ(requested_word(text), word) << text;
  }
}

TEST(TakeAddWordRequest, HandsOutTheNewestWordOnce) {
  auto requests = std::make_shared<AddWordRequests>();
  ManagedState state;
  state.manage(requests);
  testing::FakeAppHandle app;
  const auto take = [&] {
    auto answer = testing::dispatch_call("take_add_word_request", "{}", state, app);
    return answer ? *answer : "error: " + answer.error().message;
  };

  EXPECT_EQ(take(), "null");
  requests->put("first");
  requests->put("café");
  // Only the newest put is kept: "first" is dropped, and after one take the answer is null again.
  EXPECT_EQ(take(), R"({"word":"café"})");
  EXPECT_EQ(take(), "null");
  requests->put("");
  // An empty word still counts as a request, so it comes back as "" rather than null.
  EXPECT_EQ(take(), R"({"word":""})");
}

}  // namespace
}  // namespace lumaquill::quick_add

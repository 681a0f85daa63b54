/*
 * Checks that with_frame_topics puts the topics JSON in place of the "<!--frame-topics-->" marker,
 * inside a script element of type application/json with id frame-topics. Nothing the user typed
 * may end that element early, and the JSON must read back unchanged. A document without the marker
 * is expected to come back byte for byte.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "shell/page/frame_topics.h"

namespace lumaquill::shell {
namespace {

// Topic names are the user's text: whatever they hold must stay inside the JSON script element
// and read back unchanged.
TEST(FrameTopicsTest, UserTextStaysInertInsideTheScriptAndReadsBackExactly) {
  // Each topic holds something that could break out of the element or be misread: a closing script
  // tag, the U+2028 and U+2029 separators, an HTML comment opener, and a literal backslash-u
  // sequence that must stay text.
  const nlohmann::json topics = nlohmann::json::array({
      {{"id", 1}, {"topic", "</script><img src=x onerror=alert(1)>"}, {"is_active", true}},
      {{"id", 2}, {"topic", "line\u2028para\u2029 & <!-- <script>"}, {"is_active", false}},
      {{"id", 3}, {"topic", "日本語 \\u003c \"quoted\""}, {"is_active", true}},
  });
  const std::string json = topics.dump();
  const std::string document =
      "<body><div id=\"root\"></div><!--frame-topics--><script>fill()</script></body>";

  const QByteArray served = with_frame_topics(QByteArray::fromStdString(document), json);

  const std::string opening = "<script type=\"application/json\" id=\"frame-topics\">";
  const std::string text = served.toStdString();
  const auto start = text.find(opening);
  ASSERT_NE(start, std::string::npos);
  const auto content_start = start + opening.size();
  // This takes the first closing tag after the opening one. If user text had slipped through as a
  // raw "</script>", end would fall inside the JSON and the parse below would fail.
  const auto end = text.find("</script>", content_start);
  ASSERT_NE(end, std::string::npos);
  const std::string content = text.substr(content_start, end - content_start);
  // None of these may appear raw between the tags; the JSON must carry them in escaped form.
  for (const std::string_view unsafe : {"<", ">", "&", "\u2028", "\u2029"}) {
    EXPECT_EQ(content.find(unsafe), std::string::npos) << unsafe;
  }
  EXPECT_EQ(nlohmann::json::parse(content), topics);
  // Everything around the marker stays where it was.
  EXPECT_EQ(text.substr(0, start), "<body><div id=\"root\"></div>");
  // The closing tag found is the element's own, and the page's original script follows it
  // directly.
  EXPECT_EQ(text.substr(end), "</script><script>fill()</script></body>");
}

TEST(FrameTopicsTest, DocumentWithoutTheMarkerIsServedAsBuilt) {
  const QByteArray document("<body><div id=\"root\"></div></body>");
  EXPECT_EQ(with_frame_topics(document, R"([{"id":1,"topic":"a","is_active":true}])"), document);
}

}  // namespace
}  // namespace lumaquill::shell

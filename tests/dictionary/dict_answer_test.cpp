/*
 * Tests AnswerReader, which parses a DICT server's replies incrementally from raw bytes. The
 * reader returns send_request from feed once it accepts the greeting, and done once the answer is
 * complete or refused, after which result() holds either the entries or an error, while
 * end_of_stream settles an answer that was cut short. Every case is replayed with its bytes split
 * into 1-byte, 7-byte and single whole pieces, to show that splitting never changes the result.
 * Database listings are also capped, with the entries beyond the cap counted by left_out.
 */
#include "dictionary/dict_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumaquill::dictionary {
namespace {

// Every case starts with this 220 greeting, the code the reader accepts before it asks for its
// request to be sent.
const std::string greeting = "220 host dictd 1.13 <auth.mime> <1.2@host>\r\n";

struct Case {
  std::string name;
  Request request;
  std::string answer;  // what the server sends after the greeting
  std::vector<Definition> definitions;
  // An empty error means the case expects success; otherwise only this prefix is compared, since
  // the full message goes on to quote the line.
  std::string error;  // the start of the error text, when the answer is refused
};

// Feeds the greeting and `answer` in pieces of `piece` bytes, then the end of the stream.
Result<std::vector<Definition>> read(Request request, const std::string& answer,
                                     std::size_t piece) {
  AnswerReader reader(request);
  const std::string all = greeting + answer;
  bool asked = false;
  // substr clamps the last piece, so sizes that do not divide the input still feed every byte
  // exactly once.
  for (std::size_t at = 0; at < all.size(); at += piece) {
    const auto step = reader.feed(std::string_view(all).substr(at, piece));
    // Returns as soon as the reader reports done, so bytes after the end of the answer are never
    // fed.
    if (step == AnswerReader::Step::done) return *reader.result();
    asked = asked || step == AnswerReader::Step::send_request;
  }
  // A request must have been asked for, unless the input ended inside the greeting.
  EXPECT_TRUE(asked || all.size() < greeting.size());
  // Reached only when the reader never reported done, and end_of_stream then settles the result
  // one way or the other.
  reader.end_of_stream();
  return *reader.result();
}

class AnswerReading : public ::testing::TestWithParam<Case> {};

TEST_P(AnswerReading, GivesTheSameResultHoweverTheBytesAreSplit) {
  const Case& test = GetParam();
  // The third size is larger than the whole input, so everything arrives in one piece.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, test.answer.size() + 100}) {
    const auto result = read(test.request, test.answer, piece);
    if (test.error.empty()) {
      ASSERT_TRUE(result) << "piece " << piece << ": " << result.error().message;
      EXPECT_EQ(*result, test.definitions) << "piece " << piece;
    } else {
      ASSERT_FALSE(result) << "piece " << piece;
      EXPECT_EQ(result.error().message.substr(0, test.error.size()), test.error);
    }
  }
}

std::string many_definitions(int count) {
  // Each definition gets its own database name, db0, db1 and so on, so both the order and the cut
  // after twenty can be checked.
  std::string answer = "150 " + std::to_string(count) + " definitions retrieved\r\n";
  for (int index = 0; index < count; ++index) {
    answer += "151 \"w\" db" + std::to_string(index) + " \"T\"\r\nsense " + std::to_string(index) +
              "\r\n.\r\n";
  }
  return answer + "250 ok\r\n";
}

std::vector<Definition> first_definitions(int count) {
  std::vector<Definition> definitions;
  for (int index = 0; index < count; ++index) {
    definitions.push_back({"db" + std::to_string(index), "T", "sense " + std::to_string(index)});
  }
  return definitions;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerReading,
    ::testing::Values(
        Case{"Definitions",
             Request::define,
             "150 2 definitions retrieved\r\n"
             "151 \"serendipity\" wn \"WordNet (r) 3.0 (2006)\"\r\nserendipity\r\n    n : luck\r\n"
             ".\r\n"
             "151 \"serendipity\" gcide 'The \\\"Collaborative\\\" Dictionary'\r\nSerendipity\r\n"
             ".\r\n250 ok [d/m/c = 2/0/30]\r\n",
             {{"wn", "WordNet (r) 3.0 (2006)", "serendipity\n    n : luck"},
              {"gcide", "The \"Collaborative\" Dictionary", "Serendipity"}},
             ""},
        Case{"DotStuffingAndBlankLines",
             Request::define,
             "150 1\r\n151 \"x\" db \"D\"\r\n..start\r\n\r\n...\r\n. not the end\r\n\r\n.\r\n250 "
             "ok\r\n",
             {{"db", "D", ".start\n\n..\n. not the end"}},
             ""},
        Case{"BareLineFeeds",
             Request::define,
             "150 1\n151 \"x\" db \"D\"\nline\n.\n250 ok\n",
             {{"db", "D", "line"}},
             ""},
        Case{"InvalidUtf8IsReplaced",
             Request::define,
             "150 1\r\n151 \"x\" d\xff \"T\xc3\"\r\ncaf\xe9 \xc3\xa9t\xc3\xa9\r\n.\r\n250 ok\r\n",
             {{"d\xEF\xBF\xBD", "T\xEF\xBF\xBD", "caf\xEF\xBF\xBD \xC3\xA9t\xC3\xA9"}},
             ""},
        Case{"NoMatch", Request::define, "552 no match\r\n", {}, ""},
        Case{"AtMostTwentyDefinitions", Request::define, many_definitions(25),
             first_definitions(20), ""},
        Case{
            "Databases",
            Request::show_databases,
            "110 2 databases present\r\nwn \"WordNet (r) 3.0\"\r\nfd-eng-fra \"English-French\"\r\n"
            ".\r\n250 ok\r\n",
            {{"wn", "WordNet (r) 3.0", ""}, {"fd-eng-fra", "English-French", ""}},
            ""},
        Case{"NoDatabases", Request::show_databases, "554 no databases present\r\n", {}, ""},
        Case{"UnknownDatabase",
             Request::define,
             "550 invalid database, use SHOW DB\r\n",
             {},
             "refused the request: \"550 invalid database"},
        Case{"Garbage",
             Request::define,
             "HTTP/1.1 200 OK\r\n\r\n",
             {},
             "sent something that is not a DICT answer: \"HTTP/1.1 200 OK\""},
        Case{"HeaderWithoutDatabase",
             Request::define,
             "150 1\r\n151 \"x\"\r\n",
             {},
             "sent something that is not a DICT answer"},
        Case{"ClosedInsideADefinition",
             Request::define,
             "150 1\r\n151 \"x\" db \"D\"\r\npart",
             {},
             "closed the connection before it answered"},
        Case{"Flood",
             Request::define,
             "150 1\r\n151 \"x\" db \"D\"\r\n" + std::string(1 << 20, 'a'),
             {},
             "sent an answer larger than 1 MiB"}),
    [](const auto& instance) { return instance.param.name; });

// Nearly 1 MiB of one-letter names: the list keeps the first ones and counts the others.
TEST(AnswerReader, ALongDatabaseListIsCutAndTheRestCounted) {
  struct Listing {
    std::size_t names;
    std::size_t kept;
  };
  for (const auto& [names, kept] : std::vector<Listing>{
           {max_databases, max_databases}, {max_databases + 1, max_databases}, {340'000, 1000}}) {
    std::string answer = greeting + "110 " + std::to_string(names) + " databases present\r\n";
    for (std::size_t index = 0; index < names; ++index) answer += "x\r\n";
    // The blank line before the terminator adds no entry, which is why the last entry is still
    // "x".
    answer += "\r\n.\r\n250 ok\r\n";
    AnswerReader reader(Request::show_databases);
    for (std::size_t at = 0; at < answer.size(); at += 64 * 1024) {
      // The answer is fed in 64 KiB pieces.
      reader.feed(std::string_view(answer).substr(at, 64 * 1024));
    }
    ASSERT_TRUE(reader.result() && *reader.result()) << names;
    EXPECT_EQ((*reader.result())->size(), kept) << names;
    EXPECT_EQ((*reader.result())->back(), (Definition{"x", "", ""})) << names;
    // Every name past the cap is counted, for example 340,000 - 1,000 = 339,000 for the last case.
    EXPECT_EQ(reader.left_out(), names - kept) << names;
  }
}

TEST(AnswerReader, RefusedOrStrangeGreetingsEndTheConversation) {
  struct Greeting {
    std::string text;
    std::string error;
  };
  // 530 is reported as a refusal, while a 250 or an unnumbered line in place of the greeting is
  // reported as not a DICT answer.
  for (const auto& [text, error] : std::vector<Greeting>{
           {"530 access denied\r\n", "refused the connection: \"530 access denied\""},
           {"SSH-2.0-OpenSSH_9.2\r\n",
            "sent something that is not a DICT answer: \"SSH-2.0-OpenSSH_9.2\""},
           {"250 ok\r\n", "sent something that is not a DICT answer: \"250 ok\""},
       }) {
    AnswerReader reader(Request::define);
    // The reader is done at the greeting and never asks for its request to be sent.
    EXPECT_EQ(reader.feed(text), AnswerReader::Step::done) << text;
    ASSERT_FALSE(*reader.result()) << text;
    EXPECT_EQ(reader.result()->error().message, error) << text;
  }
}

TEST(AnswerReader, ALongGarbageLineIsQuotedShort) {
  AnswerReader reader(Request::define);
  // A 5000-character line with no reply code is rejected, and the quoted line is shortened so the
  // message stays under 200 characters.
  reader.feed(std::string(5000, 'x') + "\n");
  ASSERT_FALSE(*reader.result());
  EXPECT_LT(reader.result()->error().message.size(), 200u);
}

}  // namespace
}  // namespace lumaquill::dictionary

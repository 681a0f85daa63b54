// Speech-dispatcher's protocol as text: replies and events split from any chunks, the data of a
// SPEAK, the voice list, and where the service listens. No service is needed.
#include "speech/engine/ssip_protocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace lumaquill::speech::ssip {
namespace {

// The chunks are fed in turn to one `ReplyReader`, so a reply may be split at any byte. `replies`
// is everything all the feeds together must yield, and `broken` says that some feed must return no
// value.
struct ReadCase {
  const char* what;
  std::vector<std::string> chunks;
  std::vector<Reply> replies;  // complete replies, in order
  bool broken = false;         // the stream is not the protocol's
};

class ReadingReplies : public ::testing::TestWithParam<ReadCase> {};

// A feed returns only the replies completed by its chunk, so results are gathered across feeds. A
// failed feed ends the reading, but replies completed before it are still compared.
TEST_P(ReadingReplies, GathersLinesIntoRepliesWhateverTheChunks) {
  const ReadCase& given = GetParam();
  ReplyReader reader;
  std::vector<Reply> read;
  bool broken = false;
  for (const std::string& chunk : given.chunks) {
    auto replies = reader.feed(chunk);
    // A feed without a value means the stream broke. Later chunks are not fed, since the reader's
    // state is no longer usable in this test.
    if (!replies) {
      broken = true;
      break;
    }
    read.insert(read.end(), replies->begin(), replies->end());
  }
  EXPECT_EQ(broken, given.broken) << given.what;
  ASSERT_EQ(read.size(), given.replies.size()) << given.what;
  for (std::size_t at = 0; at < read.size(); ++at) {
    EXPECT_EQ(read[at].code, given.replies[at].code) << given.what;
    EXPECT_EQ(read[at].lines, given.replies[at].lines) << given.what;
  }
}

// In these cases, a line whose code is followed by `-` continues a reply and one followed by a
// space ends it. For example, `225-1`, `2\r\n22`, `5 OK MESSAGE QUE`, `UED\r\n` rejoin into one
// 225 reply with the lines `12` and `OK MESSAGE QUEUED`. An event's 701 lines form their own reply
// ahead of the 213. An unfinished reply yields nothing without breaking. A code with no separator,
// or a change of code mid-reply, breaks the stream.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReadingReplies,
    ::testing::Values(
        ReadCase{"one line", {"208 OK CLIENT NAME SET\r\n"}, {{208, {"OK CLIENT NAME SET"}}}},
        ReadCase{"a reply split mid-line and mid-code",
                 {"225-1", "2\r\n22", "5 OK MESSAGE QUE", "UED\r\n"},
                 {{225, {"12", "OK MESSAGE QUEUED"}}}},
        ReadCase{"an event before the reply it came between",
                 {"701-12\r\n701-3\r\n701 BEGIN\r\n213 OK CANCELED\r\n"},
                 {{701, {"12", "3", "BEGIN"}}, {213, {"OK CANCELED"}}}},
        ReadCase{
            "lines ended by LF alone", {"230 OK RECEIVING DATA\n"}, {{230, {"OK RECEIVING DATA"}}}},
        ReadCase{"a voice list keeps its tabs",
                 {"249-Spanish\tes\tnone\r\n249 OK VOICE LIST SENT\r\n"},
                 {{249, {"Spanish\tes\tnone", "OK VOICE LIST SENT"}}}},
        ReadCase{"an unfinished reply is held back", {"249-Spanish\tes\tnone\r\n249 OK"}, {}},
        ReadCase{"not a reply line", {"hello\r\n"}, {}, true},
        ReadCase{"a code without its separator", {"208\r\n"}, {}, true},
        ReadCase{"a reply that changes its code", {"225-12\r\n226 OK\r\n"}, {}, true}));

// `event_of` reads event replies whose first line is a numeric message id; code 700 with a mark
// reads as `other`. `queued_message_id` reads the id from a 225 reply's leading line. A
// non-numeric id, a missing id or `-1` gives nothing, and 230 is neither an event nor a queued
// message.
TEST(ServiceReplies, EventsAndQueuedMessagesAreReadByTheirIds) {
  struct Case {
    Reply reply;
    std::optional<EventKind> kind;
    std::optional<std::uint64_t> event_id;
    std::optional<std::uint64_t> queued_id;
  };
  const Case cases[] = {
      {{701, {"12", "3", "BEGIN"}}, EventKind::begin, 12, std::nullopt},
      {{702, {"12", "3", "END"}}, EventKind::end, 12, std::nullopt},
      {{703, {"13", "3", "CANCELED"}}, EventKind::canceled, 13, std::nullopt},
      {{700, {"14", "3", "mark", "END"}}, EventKind::other, 14, std::nullopt},
      {{701, {"x", "3", "BEGIN"}}, std::nullopt, std::nullopt, std::nullopt},
      {{701, {"BEGIN"}}, std::nullopt, std::nullopt, std::nullopt},
      {{225, {"42", "OK MESSAGE QUEUED"}}, std::nullopt, std::nullopt, 42},
      {{225, {"OK MESSAGE QUEUED"}}, std::nullopt, std::nullopt, std::nullopt},
      {{230, {"OK RECEIVING DATA"}}, std::nullopt, std::nullopt, std::nullopt},
      {{225, {"-1", "OK MESSAGE QUEUED"}}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& each : cases) {
    const auto event = event_of(each.reply);
    EXPECT_EQ(event.has_value(), each.kind.has_value()) << each.reply.code;
    // Kind and id are compared only when both sides have an event; a mismatch in presence is
    // already reported by the line above.
    if (event && each.kind) {
      EXPECT_EQ(event->kind, *each.kind) << each.reply.code;
      EXPECT_EQ(event->message_id, *each.event_id) << each.reply.code;
    }
    EXPECT_EQ(queued_message_id(each.reply), each.queued_id) << each.reply.code;
  }
  // These three show that a 2xx reply succeeds, while an error code or an event, even with
  // well-formed lines, does not.
  EXPECT_TRUE((Reply{225, {"1", "OK"}}).succeeded());
  EXPECT_FALSE((Reply{410, {"ERR"}}).succeeded());
  EXPECT_FALSE((Reply{701, {"1", "2", "BEGIN"}}).succeeded());
}

// `speak_data` writes text as SPEAK data. Each line ending, whether CRLF, lone LF or lone CR,
// becomes CRLF. A line starting with a dot gets a second dot, and the data ends with CRLF, dot,
// CRLF. For example, `a\n.\nSPEAK` becomes `a\r\n..\r\nSPEAK\r\n.\r\n`, so neither the dot nor the
// command can be read as protocol.
TEST(SpeakData, TextIsNeverReadAsTheEndOfTheDataOrACommand) {
  struct Case {
    const char* text;
    const char* data;
  };
  // `a\n\rb` counts LF and CR as two endings, leaving an empty line. A trailing CRLF in `end\r\n`
  // keeps an empty last line before the terminator.
  const Case cases[] = {
      {"hola", "hola\r\n.\r\n"},
      {".", "..\r\n.\r\n"},
      {"...and so", "....and so\r\n.\r\n"},
      {"x.y ..z.", "x.y ..z.\r\n.\r\n"},
      {"a\r\n.\r\nQUIT", "a\r\n..\r\nQUIT\r\n.\r\n"},
      {"a\n.\nSPEAK", "a\r\n..\r\nSPEAK\r\n.\r\n"},
      {"a\r.b", "a\r\n..b\r\n.\r\n"},
      {"a\n\rb", "a\r\n\r\nb\r\n.\r\n"},
      {"end\r\n", "end\r\n\r\n.\r\n"},
      {"\r\n.", "\r\n..\r\n.\r\n"},
  };
  for (const Case& each : cases) {
    const std::string data = speak_data(each.text);
    EXPECT_EQ(data, each.data) << each.text;
    // `find` returns the first place of the terminator, so requiring it at `size() - 5` proves it
    // occurs only at the very end.
    EXPECT_EQ(data.find("\r\n.\r\n"), data.size() - 5) << each.text;
  }
}

// In this list, lines are dropped when the name carries a `+` variant, when the third field is
// something other than `none`, when the language is missing, or when the name is empty. A line
// with only two fields is kept. The closing OK line is not a voice.
TEST(VoiceList, KeepsVoicesWithoutTheirVariantsAndWritesTagsAsUsual) {
  const Reply reply{
      249,
      {"Afrikaans\taf\tnone", "Afrikaans+Alvin\taf\tnone", "English (Great Britain)\ten-gb\tnone",
       "English (Great Britain)\ten-gb\tklatt",
       "Chinese (Mandarin, latin as Pinyin)\tcmn-latn-pinyin\tnone", "Spanish\tes", "no language",
       "\tde\tnone", "OK VOICE LIST SENT"}};
  const auto voices = listed_voices(reply);
  // The four kept voices are Afrikaans, the first English line, Chinese and Spanish, in the
  // reply's order.
  ASSERT_EQ(voices.size(), 4U);
  const std::vector<std::vector<std::string>> expected = {
      {"Afrikaans", "af", "af"},
      {"English (Great Britain)", "en-GB", "en-gb"},
      {"Chinese (Mandarin, latin as Pinyin)", "zh-Latn-pinyin", "cmn-latn-pinyin"},
      {"Spanish", "es", "es"}};
  // Each voice is compared as name, BCP 47 tag from `tag_of`, and the service's own language
  // string. That string is kept as sent, e.g. `en-gb` next to `en-GB`.
  for (std::size_t at = 0; at < voices.size(); ++at) {
    EXPECT_EQ((std::vector<std::string>{voices[at].voice.name, voices[at].voice.language,
                                        voices[at].service_language}),
              expected[at]);
  }
  // A reply holding only its closing line yields no voices rather than failing.
  EXPECT_TRUE(listed_voices({249, {"OK VOICE LIST SENT"}}).empty());
}

// These cases show the casing rules: the primary subtag in lower case, a two-letter region in
// upper case, a four-letter script in title case, and everything from `x` on in lower case. `cmn`
// becomes `zh`, and a numeric region such as `419` stays as it is.
TEST(VoiceList, LanguagesAreWrittenAsBcp47WritesThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"es", "es"},
      {"en-gb", "en-GB"},
      {"EN-US", "en-US"},
      {"en-GB-SCOTLAND", "en-GB-scotland"},
      {"es-419", "es-419"},
      {"fa-LATN", "fa-Latn"},
      {"cmn", "zh"},
      {"cmn-LATN-PINYIN", "zh-Latn-pinyin"},
      {"yue", "yue"},
      {"chr-US-QAAA-X-WEST", "chr-US-Qaaa-x-west"},
      {"vi-VN-X-CENTRAL", "vi-VN-x-central"},
  };
  for (const auto& [service, tag] : cases) EXPECT_EQ(tag_of(service), tag) << service;
}

TEST(Settings, RateAndClientNameAreWrittenAsTheProtocolTakesThem) {
  // The rate in -1 to 1 is scaled by 100 and clamped. 0.333 gives 33, 2.5 gives 100, -3 gives
  // -100, and NaN gives 0 instead of an undefined conversion.
  const std::pair<double, int> rates[] = {{-1, -100}, {0, 0},     {0.25, 25}, {0.333, 33},
                                          {1, 100},   {2.5, 100}, {-3, -100}, {NAN, 0}};
  for (const auto& [rate, value] : rates) EXPECT_EQ(service_rate(rate), value) << rate;

  // The user part has `.`, space and `:` replaced by `_`, so it cannot add fields to the
  // colon-separated name. An empty user becomes `unknown`.
  EXPECT_EQ(client_name("joe"), "joe:lumaquill:main");
  EXPECT_EQ(client_name("j.doe smith:x"), "j_doe_smith_x:lumaquill:main");
  EXPECT_EQ(client_name(""), "unknown:lumaquill:main");
}

// In these cases, an address of `unix_socket:` with a path uses that path. A bare or empty unix
// address, an unset address or an empty one falls back to the runtime folder, then to the home
// folder's `.cache`. An inet address, an unknown scheme, or nothing to fall back on gives no path.
TEST(ServiceAddress, IsTheUnixSocketNamedOrTheRuntimeFoldersOne) {
  struct Case {
    Environment environment;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {{"unix_socket:/tmp/a/speechd.sock", "/run/user/1", "/home/a"}, "/tmp/a/speechd.sock"},
      {{"unix_socket", "/run/user/1", std::nullopt}, "/run/user/1/speech-dispatcher/speechd.sock"},
      {{"unix_socket:", "/run/user/1", std::nullopt}, "/run/user/1/speech-dispatcher/speechd.sock"},
      {{"inet_socket:127.0.0.1:6560", "/run/user/1", std::nullopt}, std::nullopt},
      {{"unix_sockets:/tmp/a", "/run/user/1", std::nullopt}, std::nullopt},
      {{std::nullopt, "/run/user/1", "/home/a"}, "/run/user/1/speech-dispatcher/speechd.sock"},
      {{"", "/run/user/1", "/home/a"}, "/run/user/1/speech-dispatcher/speechd.sock"},
      {{std::nullopt, std::nullopt, "/home/a"}, "/home/a/.cache/speech-dispatcher/speechd.sock"},
      {{std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
  };
  for (const Case& each : cases) {
    // A failing case is labelled with its address, or `(unset)` when the address is absent.
    EXPECT_EQ(socket_path(each.environment), each.path)
        << each.environment.speechd_address.value_or("(unset)");
  }
}

}  // namespace
}  // namespace lumaquill::speech::ssip

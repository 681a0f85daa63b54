/*
 * Tests the speech commands as the UI calls them, through `CommandFixture`'s `call` and `ok`. A
 * `FakeSpeaker` is registered as the `Speaker` in the fixture's state, so the spoken text,
 * language and rate, the stops and the voice list can be checked. The tests cover the options with
 * their defaults, refusals that name the bad key and leave nothing said or saved, and the
 * 500-character limit. They also cover per-topic languages overriding guesses, and which calls
 * still work when the speaker reports no service.
 */
#include "speech/speech_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "db/words.h"
#include "fake_speaker.h"

namespace lumaquill::speech {
namespace {

using testing::FakeSpeaker;

// The message each speech call must give when the speaker reports no service.
const std::string no_service =
    "speech is not available: install speech-dispatcher and a voice (for example "
    "speech-dispatcher-espeak-ng)";

class SpeechCommands : public testing::CommandFixture {
 protected:
  // The base set-up runs first, then `speaker_` is registered. A subclass that swaps `speaker_` in
  // its constructor therefore has its own speaker registered, since construction precedes `SetUp`.
  void SetUp() override {
    CommandFixture::SetUp();
    state_.manage<Speaker>(speaker_);
  }

  // A topic exists once a word is filed under it. The database lock is held only for the insert.
  void add_topic(const std::string& topic) {
    auto connection = db_->lock();
    ASSERT_TRUE(db::add_word(**connection, "word", "meaning", topic));
  }

  // Expects the command to fail and returns its message. A success is reported as a failure and
  // yields an empty string, so the caller's comparison fails too.
  std::string error(const std::string& name, const std::string& args) {
    auto answer = call(name, args);
    if (answer) ADD_FAILURE() << name << " " << args << " answered " << *answer;
    return answer ? std::string() : answer.error().message;
  }

  std::shared_ptr<FakeSpeaker> speaker_ = std::make_shared<FakeSpeaker>();
};

TEST_F(SpeechCommands, OptionsStartAtTheDefaultsAndSpeakUsesTheSavedRate) {
  // Options start with rate 0.0 and reminders off. An update answers `null`, and a later get
  // returns the saved values.
  EXPECT_EQ(ok("get_speech_options"), R"({"rate":0.0,"speakReminders":false})");
  EXPECT_EQ(ok("update_speech_options", R"({"rate":-0.5,"speakReminders":true})"), "null");
  EXPECT_EQ(ok("get_speech_options"), R"({"rate":-0.5,"speakReminders":true})");

  EXPECT_EQ(ok("speak", R"({"text":"hola","language":"es"})"), "null");
  // The text reaches the speaker unchanged, markup and shell characters included. A null language
  // reaches it as `nullopt`, and both calls use the saved rate of -0.5.
  EXPECT_EQ(ok("speak", R"({"text":"<b>hi</b>; rm -rf ~","language":null})"), "null");
  EXPECT_EQ(speaker_->said(),
            (std::vector<FakeSpeaker::Said>{{"hola", "es", -0.5},
                                            {"<b>hi</b>; rm -rf ~", std::nullopt, -0.5}}));
}

struct RefusedCase {
  const char* command;
  const char* args;
  const char* error;
};

// Runs each refused call against the shared fixture. The `FakeSpeaker` and database come from
// `SpeechCommands`, and the case comes from the parameter.
class SpeechCommandsRefuse : public SpeechCommands,
                             public ::testing::WithParamInterface<RefusedCase> {};

// A refused call names the key, and nothing is said or saved.
TEST_P(SpeechCommandsRefuse, NamingTheKey) {
  // A topic is added so the check below can show its language stayed unset after a refused
  // `set_topic_language`.
  add_topic("Animals");
  const auto& [command, args, expected] = GetParam();
  EXPECT_EQ(error(command, args), expected);
  EXPECT_EQ(ok("get_speech_options"), R"({"rate":0.0,"speakReminders":false})");
  EXPECT_EQ(ok("get_topic_languages"), R"([{"topic":"Animals","language":null,"guessed":false}])");
  EXPECT_TRUE(speaker_->said().empty());
}

const std::string long_text(501, 'a');

// The refusals cover a rate outside -1 to 1, a rate of the wrong type, a missing key, an unknown
// topic, a tag with `_`, and a language name in place of a tag. The last case is well formed but
// has no voice, so its message lacks the argument prefix.
INSTANTIATE_TEST_SUITE_P(
    Calls, SpeechCommandsRefuse,
    ::testing::Values(
        RefusedCase{"update_speech_options", R"({"rate":1.5,"speakReminders":true})",
                    "invalid argument `rate` for command `update_speech_options`: expected a "
                    "number from -1 to 1, found 1.5"},
        RefusedCase{"update_speech_options", R"({"rate":"fast","speakReminders":true})",
                    "invalid argument `rate` for command `update_speech_options`: expected a "
                    "number, found string"},
        RefusedCase{"update_speech_options", R"({"rate":0})",
                    "invalid argument `speakReminders` for command `update_speech_options`: the "
                    "key is missing"},
        RefusedCase{"set_topic_language", R"({"topic":"Plants","language":"es"})",
                    "invalid argument `topic` for command `set_topic_language`: no topic named "
                    "\"Plants\""},
        RefusedCase{"set_topic_language", R"({"topic":"Animals","language":"es_ES"})",
                    "invalid argument `language` for command `set_topic_language`: expected a BCP "
                    "47 language tag such as \"es\" or \"de-AT\" (or null), found \"es_ES\""},
        RefusedCase{"speak", R"({"text":"hola","language":"Español"})",
                    "invalid argument `language` for command `speak`: expected a BCP 47 language "
                    "tag such as \"es\" or \"de-AT\" (or null), found \"Español\""},
        RefusedCase{"speak", R"({"language":null})",
                    "invalid argument `text` for command `speak`: the key is missing"},
        RefusedCase{"speak", R"({"text":"hola","language":"xx"})", "no voice for \"xx\""}));

TEST_F(SpeechCommands, TextOfFiveHundredCharactersIsSaidAndLongerRefused) {
  std::string five_hundred;
  // Each `ñ` takes two bytes in UTF-8, so the 500 characters fill 1000 bytes. The limit must count
  // characters, and adding `a` makes 501.
  for (int i = 0; i < 500; ++i) five_hundred += "ñ";  // two bytes each: characters count
  EXPECT_EQ(ok("speak", R"({"text":")" + five_hundred + R"(","language":null})"), "null");
  EXPECT_EQ(error("speak", R"({"text":")" + five_hundred + R"(a","language":null})"),
            "invalid argument `text` for command `speak`: expected at most 500 characters, found "
            "501");
  // Only the accepted call reached the speaker; the refused one said nothing.
  EXPECT_EQ(speaker_->said().size(), 1u);
}

TEST_F(SpeechCommands, ATopicsOwnLanguageWinsOverTheGuessUntilRemoved) {
  for (const char* topic : {"Spanish", "Animals", "Deutsch"}) add_topic(topic);
  // Topics are listed by name. Guesses come from the names, and `guessed` marks a language that
  // was not set by hand.
  EXPECT_EQ(ok("get_topic_languages"), R"([{"topic":"Animals","language":null,"guessed":false},)"
                                       R"({"topic":"Deutsch","language":"de","guessed":true},)"
                                       R"({"topic":"Spanish","language":"es","guessed":true}])");

  EXPECT_EQ(ok("set_topic_language", R"({"topic":"Animals","language":"it"})"), "null");
  EXPECT_EQ(ok("set_topic_language", R"({"topic":"Spanish","language":"es-MX"})"), "null");
  // A language set by hand replaces the guess and clears `guessed`, even where it only narrows the
  // guess, as `es-MX` does for `es`.
  EXPECT_EQ(ok("get_topic_languages"),
            R"([{"topic":"Animals","language":"it","guessed":false},)"
            R"({"topic":"Deutsch","language":"de","guessed":true},)"
            R"({"topic":"Spanish","language":"es-MX","guessed":false}])");

  EXPECT_EQ(ok("set_topic_language", R"({"topic":"Spanish","language":null})"), "null");
  EXPECT_EQ(ok("set_topic_language", R"({"topic":"Animals","language":null})"), "null");
  // Setting `null` removes the topic's own language, so the guess, or no language, shows again.
  EXPECT_EQ(ok("get_topic_languages"), R"([{"topic":"Animals","language":null,"guessed":false},)"
                                       R"({"topic":"Deutsch","language":"de","guessed":true},)"
                                       R"({"topic":"Spanish","language":"es","guessed":true}])");
}

TEST_F(SpeechCommands, VoicesAreListedAndStopAlwaysAnswers) {
  // The voices are the ones the `FakeSpeaker` offers, listed with name and language.
  EXPECT_EQ(
      ok("list_voices"),
      R"json([{"name":"Spanish (Spain)","language":"es"},{"name":"German","language":"de"}])json");
  EXPECT_EQ(ok("stop_speaking"), "null");
  // `stop_speaking` reaches the speaker exactly once.
  EXPECT_EQ(speaker_->stops(), 1);
}

class WithoutSpeechService : public SpeechCommands {
 protected:
  // The constructor runs before `SetUp`, so this speaker, which reports no service, is the one
  // registered.
  WithoutSpeechService() { speaker_ = std::make_shared<FakeSpeaker>(false); }
};

// `speak` and `list_voices` report the missing service. Stopping still answers `null`, and topic
// languages and options work without the service.
TEST_F(WithoutSpeechService, SpeechCallsSaySoAndTheRestWorks) {
  add_topic("Español");
  EXPECT_EQ(error("speak", R"({"text":"hola","language":"es"})"), no_service);
  EXPECT_EQ(error("list_voices", "{}"), no_service);
  EXPECT_EQ(ok("stop_speaking"), "null");
  EXPECT_EQ(ok("get_topic_languages"), R"([{"topic":"Español","language":"es","guessed":true}])");
  EXPECT_EQ(ok("update_speech_options", R"({"rate":1,"speakReminders":true})"), "null");
}

}  // namespace
}  // namespace lumaquill::speech

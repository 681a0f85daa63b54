// The speech commands over the real engine: speech-dispatcher with espeak-ng playing into a null
// sink (tests/speech/with_speech_service.sh), whose monitor is recorded and measured with sox.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include <QProcess>
#include <QTemporaryDir>

#include "command_fixture.h"
#include "speech/engine/qt_speaker.h"

namespace lumaquill::speech {
namespace {

using namespace std::chrono_literals;

const std::string no_service =
    "speech is not available: install speech-dispatcher and a voice (for example "
    "speech-dispatcher-espeak-ng)";

// What sox says of a recording: its length and loudness (amplitudes as fractions of full scale).
struct Sound {
  double seconds = 0;
  double rms = 0;
  double peak = 0;
};

double stat_value(const std::string& stat, const std::string& name) {
  std::smatch found;
  if (!std::regex_search(stat, found, std::regex(name + R"(:\s+(-?[0-9.e+-]+))"))) return 0;
  return std::stod(found[1].str());
}

// The sink's monitor, recorded by parec from construction until stop().
class Recording {
 public:
  Recording() {
    const char* sink = std::getenv("LUMAQUILL_TEST_SINK");
    parec_.setStandardOutputFile(file_);
    parec_.start(QStringLiteral("parec"),
                 {QStringLiteral("-d"), QString::fromUtf8(sink ? sink : "") + ".monitor",
                  QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                  QStringLiteral("--rate=22050"), QStringLiteral("--channels=1")});
    EXPECT_TRUE(parec_.waitForStarted(5000));
    std::this_thread::sleep_for(300ms);  // connected to the monitor before anything plays
  }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
  ~Recording() { stop(); }

  void stop() {
    if (parec_.state() == QProcess::NotRunning) return;
    parec_.terminate();
    parec_.waitForFinished(5000);
  }

  // The recording measured whole, or with silence (under 1% of full scale) cut from both ends.
  Sound measure(bool without_silence_around) {
    stop();
    QStringList arguments{QStringLiteral("-t"),
                          QStringLiteral("raw"),
                          QStringLiteral("-r"),
                          QStringLiteral("22050"),
                          QStringLiteral("-e"),
                          QStringLiteral("signed-integer"),
                          QStringLiteral("-b"),
                          QStringLiteral("16"),
                          QStringLiteral("-c"),
                          QStringLiteral("1"),
                          file_,
                          QStringLiteral("-n")};
    if (without_silence_around) {
      arguments << QStringLiteral("silence") << QStringLiteral("1") << QStringLiteral("0.01")
                << QStringLiteral("1%") << QStringLiteral("reverse") << QStringLiteral("silence")
                << QStringLiteral("1") << QStringLiteral("0.01") << QStringLiteral("1%")
                << QStringLiteral("reverse");
    }
    arguments << QStringLiteral("stat");
    QProcess sox;
    sox.start(QStringLiteral("sox"), arguments);
    EXPECT_TRUE(sox.waitForFinished(10000));
    const std::string stat = sox.readAllStandardError().toStdString();
    return {stat_value(stat, R"(Length \(seconds\))"), stat_value(stat, "RMS\\s+amplitude"),
            stat_value(stat, "Maximum amplitude")};
  }

 private:
  QTemporaryDir folder_;
  QString file_ = folder_.filePath(QStringLiteral("sink.raw"));
  QProcess parec_;
};

class SpeechService : public testing::CommandFixture {
 protected:
  void SetUp() override {
    if (std::getenv("SPEECHD_ADDRESS") == nullptr) {
      GTEST_SKIP() << "needs the speech service of tests/speech/with_speech_service.sh";
    }
    CommandFixture::SetUp();
    state_.manage<Speaker>(std::make_shared<QtSpeaker>());
  }
};

TEST_F(SpeechService, AWordIsHeardForAsLongAsAWordLasts) {
  Recording recording;
  EXPECT_EQ(ok("speak", R"({"text":"hola","language":"es"})"), "null");
  std::this_thread::sleep_for(2s);
  const Sound heard = recording.measure(true);
  EXPECT_GT(heard.rms, 0.02);
  EXPECT_GT(heard.seconds, 0.15);
  EXPECT_LT(heard.seconds, 1.5);
}

TEST_F(SpeechService, StopSpeakingLeavesSilence) {
  EXPECT_EQ(ok("speak", R"({"text":"This sentence is long enough to go on for several )"
                        R"(seconds if nobody stops it, one word after another.","language":"en"})"),
            "null");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(ok("stop_speaking"), "null");
  std::this_thread::sleep_for(300ms);
  Recording recording;
  std::this_thread::sleep_for(1500ms);
  EXPECT_LT(recording.measure(false).peak, 0.01);
}

TEST_F(SpeechService, VoicesAreMatchedByTagThenPrimarySubtag) {
  const std::string voices = ok("list_voices");
  EXPECT_NE(voices.find(R"("language":"es")"), std::string::npos);
  EXPECT_NE(voices.find(R"("language":"de")"), std::string::npos);
  EXPECT_EQ(voices.find('+'), std::string::npos) << "variants are left out";

  EXPECT_EQ(ok("speak", R"({"text":"Guten Tag","language":"de-AT"})"), "null");
  EXPECT_EQ(ok("speak", R"({"text":"bonjour","language":"fr"})"), "null");
  EXPECT_EQ(ok("speak", R"({"text":"hello","language":null})"), "null");
  auto unknown = call("speak", R"({"text":"x","language":"xx"})");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message, R"(no voice for "xx")");
  EXPECT_EQ(ok("stop_speaking"), "null");
}

// No speech-dispatcher answers, and none can be started: the speech calls say so at once and the
// rest of the app goes on.
class NoSpeechService : public testing::CommandFixture {
 protected:
  void SetUp() override {
    for (const char* name : {"SPEECHD_ADDRESS", "SPEECHD_CMD"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    const std::string nowhere = folder_.filePath(QStringLiteral("none.sock")).toStdString();
    ::setenv("SPEECHD_ADDRESS", ("unix_socket:" + nowhere).c_str(), 1);
    ::setenv("SPEECHD_CMD", folder_.filePath(QStringLiteral("no-such-program")).toUtf8(), 1);
    CommandFixture::SetUp();
    state_.manage<Speaker>(std::make_shared<QtSpeaker>());
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  QTemporaryDir folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(NoSpeechService, SpeechCallsAnswerTheErrorAndTheRestWorks) {
  EXPECT_EQ(ok("stop_speaking"), "null");
  for (const char* command : {"speak", "list_voices"}) {
    auto answer = call(command, R"({"text":"hola","language":"es"})");
    ASSERT_FALSE(answer) << command;
    EXPECT_EQ(answer.error().message, no_service) << command;
  }
  EXPECT_EQ(ok("stop_speaking"), "null");
  EXPECT_EQ(ok("add_word", R"({"word":"hola","meaning":"hello","topic":"Spanish"})"), "null");
  EXPECT_EQ(ok("get_topic_languages"), R"([{"topic":"Spanish","language":"es","guessed":true}])");
}

}  // namespace
}  // namespace lumaquill::speech

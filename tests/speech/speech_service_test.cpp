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
#include <vector>

#include <signal.h>
#include <sys/types.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "command_fixture.h"
#include "scoped_variables.h"
#include "speech/engine/ssip_connection.h"
#include "speech/engine/ssip_protocol.h"
#include "speech/engine/ssip_speaker.h"

namespace lumaquill::speech {
namespace {

using namespace std::chrono_literals;

// The exact error text NoSpeechService expects from speak and list_voices when no service answers
// and none can be started.
const std::string no_service =
    "speech is not available: install speech-dispatcher and a voice (for example "
    "speech-dispatcher-espeak-ng)";

// What sox says of a recording: its length and loudness (amplitudes as fractions of full scale).
struct Sound {
  // All three stay 0 when sox prints no such line, because stat_value falls back to 0.
  double seconds = 0;
  double rms = 0;
  double peak = 0;
};

// Looks in sox's stat output for `name:` followed by whitespace and a number, and parses that
// number. `name` is itself a regex fragment, so callers escape parentheses and use \s+ for spaces.
// A missing line gives 0, so a failed sox run measures as no length and no loudness rather than as
// an error.
double stat_value(const std::string& stat, const std::string& name) {
  std::smatch found;
  if (!std::regex_search(stat, found, std::regex(name + R"(:\s+(-?[0-9.e+-]+))"))) return 0;
  return std::stod(found[1].str());
}

// The sink's monitor, recorded by parec from construction until stop().
class Recording {
 public:
  // Records raw mono 16-bit little-endian samples at 22050 Hz from the monitor of the sink named
  // by LUMAQUILL_TEST_SINK. These must match the -t raw -r 22050 -e signed-integer -b 16 -c 1 that
  // measure gives sox, or the length and amplitudes sox reports would be wrong. With the variable
  // unset the device name is just ".monitor".
  Recording() {
    const char* sink = std::getenv("LUMAQUILL_TEST_SINK");
    // Set before start so that all of parec's output goes into the file from its first byte.
    parec_.setStandardOutputFile(file_);
    parec_.start(QStringLiteral("parec"),
                 {QStringLiteral("-d"), QString::fromUtf8(sink ? sink : "") + ".monitor",
                  QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                  QStringLiteral("--rate=22050"), QStringLiteral("--channels=1")});
    EXPECT_TRUE(parec_.waitForStarted(5000));
    std::this_thread::sleep_for(300ms);  // connected to the monitor before anything plays
  }
  // Each Recording owns a running recorder and its own temporary folder, so it cannot be copied.
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
  // Stops the recorder even in a test that never measures.
  ~Recording() { stop(); }

  // Returns at once when parec is not running, so measure and the destructor can both call it.
  // terminate asks parec to end, and the wait lasts up to 5 s.
  void stop() {
    if (parec_.state() == QProcess::NotRunning) return;
    parec_.terminate();
    parec_.waitForFinished(5000);
  }

  // The recording measured whole, or with silence (under 1% of full scale) cut from both ends.
  Sound measure(bool without_silence_around) {
    // parec must have ended before sox reads the file, or sox could measure a recording that is
    // still growing.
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
    // The silence effect drops leading audio until 0.01 s stays above 1% of full scale. Reversing,
    // trimming again and reversing back does the same at the end, so the length runs from the
    // first sound to the last.
    if (without_silence_around) {
      arguments << QStringLiteral("silence") << QStringLiteral("1") << QStringLiteral("0.01")
                << QStringLiteral("1%") << QStringLiteral("reverse") << QStringLiteral("silence")
                << QStringLiteral("1") << QStringLiteral("0.01") << QStringLiteral("1%")
                << QStringLiteral("reverse");
    }
    // "-n" writes no output file. stat prints its table to standard error, which is why measure
    // reads that stream.
    arguments << QStringLiteral("stat");
    QProcess sox;
    sox.start(QStringLiteral("sox"), arguments);
    EXPECT_TRUE(sox.waitForFinished(10000));
    const std::string stat = sox.readAllStandardError().toStdString();
    // Parentheses in "Length (seconds)" are escaped because stat_value builds a regex from the
    // name.
    return {stat_value(stat, R"(Length \(seconds\))"), stat_value(stat, "RMS\\s+amplitude"),
            stat_value(stat, "Maximum amplitude")};
  }

 private:
  // Declared before file_, whose initialiser calls folder_.filePath, so the folder has to exist
  // first.
  QTemporaryDir folder_;
  QString file_ = folder_.filePath(QStringLiteral("sink.raw"));
  QProcess parec_;
};

// Runs commands against the real engine. It is skipped unless the launcher has set
// SPEECHD_ADDRESS.
class SpeechService : public testing::CommandFixture {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp leaves SetUp at once, and the test body does not run.
    if (std::getenv("SPEECHD_ADDRESS") == nullptr) {
      GTEST_SKIP() << "needs the speech service of tests/speech/with_speech_service.sh";
    }
    CommandFixture::SetUp();
    // Registered after the base SetUp, so the speech commands find this SsipSpeaker as their
    // Speaker.
    state_.manage<Speaker>(std::make_shared<SsipSpeaker>());
  }
};

// One short Spanish word should give real sound: RMS above 2% of full scale, and a trimmed length
// between 0.15 s and 1.5 s, which rules out both silence and a long stream.
TEST_F(SpeechService, AWordIsHeardForAsLongAsAWordLasts) {
  Recording recording;
  EXPECT_EQ(ok("speak", R"({"text":"hola","language":"es"})"), "null");
  // speak answers before playback ends, so the test waits 2 s before it stops the recording.
  std::this_thread::sleep_for(2s);
  const Sound heard = recording.measure(true);
  EXPECT_GT(heard.rms, 0.02);
  EXPECT_GT(heard.seconds, 0.15);
  EXPECT_LT(heard.seconds, 1.5);
}

// The long sentence would still be playing after stop_speaking if it were not stopped. Recording
// starts only after stop_speaking and a further 300 ms, so the words spoken before the stop are
// not counted.
TEST_F(SpeechService, StopSpeakingLeavesSilence) {
  EXPECT_EQ(ok("speak", R"({"text":"This sentence is long enough to go on for several )"
                        R"(seconds if nobody stops it, one word after another.","language":"en"})"),
            "null");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(ok("stop_speaking"), "null");
  std::this_thread::sleep_for(300ms);
  Recording recording;
  std::this_thread::sleep_for(1500ms);
  // The whole recording is measured untrimmed, because trimming silence from a silent recording
  // would leave nothing. A peak under 1% means nothing played.
  EXPECT_LT(recording.measure(false).peak, 0.01);
}

// list_voices must name Spanish and German voices and no '+' variant names. "de-AT", "fr" and a
// null language are all accepted, while "xx" is refused with the error naming that code.
TEST_F(SpeechService, VoicesAreMatchedByTagThenPrimarySubtag) {
  const std::string voices = ok("list_voices");
  EXPECT_NE(voices.find(R"("language":"es")"), std::string::npos);
  EXPECT_NE(voices.find(R"("language":"de")"), std::string::npos);
  EXPECT_EQ(voices.find('+'), std::string::npos) << "variants are left out";

  EXPECT_EQ(ok("speak", R"({"text":"Guten Tag","language":"de-AT"})"), "null");
  EXPECT_EQ(ok("speak", R"({"text":"bonjour","language":"fr"})"), "null");
  EXPECT_EQ(ok("speak", R"({"text":"hello","language":null})"), "null");
  // call, not ok, because a failure is expected here and ok would record it as a test failure.
  auto unknown = call("speak", R"({"text":"x","language":"xx"})");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message, R"(no voice for "xx")");
  // Stops the queued speech so it does not play into the next test.
  EXPECT_EQ(ok("stop_speaking"), "null");
}

// An unset variable gives an empty string.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The service's socket, as the launcher set it.
std::string service_socket() {
  // An empty string when socket_path gives no path.
  return ssip::socket_path({environment("SPEECHD_ADDRESS"), std::nullopt, std::nullopt})
      .value_or("");
}

// Sends text over a raw connection whose lines look like protocol markers and commands: a lone
// ".", QUIT, SET SELF RATE 100, "..", and a bare CR or LF. The service must queue all of it as one
// message, leave the rate unchanged and keep the connection open. The speak command must then
// accept the same text.
TEST_F(SpeechService, LinesOfTheTextThatReadAsTheProtocolAreSaidAsText) {
  auto connection = SsipConnection::open(service_socket(), 5s, {});
  ASSERT_TRUE(connection) << connection.error().message;
  const auto ask = [&](std::string_view text) {
    // A failed exchange gives a default-constructed Reply, so it shows up as a wrong code instead
    // of stopping the test.
    return (*connection)->ask(text, 5s).value_or(ssip::Reply{});
  };
  EXPECT_EQ(ask("SPEAK\r\n").code, 230);
  const auto queued =
      ask(ssip::speak_data("uno\r\n.\r\nQUIT\r\n.\nSET SELF RATE 100\r\n..\r.\r\n"));
  EXPECT_EQ(queued.code, 225);
  EXPECT_TRUE(ssip::queued_message_id(queued));
  // Had any of it been read as a command, this would get its answer, or none.
  const auto rate = ask("GET RATE\r\n");
  EXPECT_EQ(rate.code, 251);
  // A rate of 0 shows that the SET SELF RATE 100 line was not obeyed.
  EXPECT_EQ(rate.lines, (std::vector<std::string>{"0", "OK GET RETURNED"}));
  // The connection still being open shows that the QUIT line was not acted on.
  EXPECT_TRUE((*connection)->is_open());

  EXPECT_EQ(ok("speak", R"({"text":"uno\r\n.\r\nQUIT\r\n.","language":"es"})"), "null");
  // A second speak still succeeds after the protocol-like text.
  EXPECT_EQ(ok("speak", R"({"text":"dos","language":"es"})"), "null");
}

// The service is restarted: the next call connects to the new one.
TEST_F(SpeechService, ARestartedServiceIsConnectedToAgain) {
  // Makes the speaker connect to the launched service before that service is killed.
  EXPECT_EQ(ok("speak", R"({"text":"uno","language":"es"})"), "null");
  const std::string folder = environment("XDG_RUNTIME_DIR");
  QFile pid_file(QString::fromStdString(folder + "/speechd.pid"));
  ASSERT_TRUE(pid_file.open(QIODevice::ReadOnly));
  // toLongLong gives 0 for unreadable text, which the next check catches.
  const pid_t first = static_cast<pid_t>(pid_file.readAll().trimmed().toLongLong());
  ASSERT_GT(first, 0);
  ASSERT_EQ(::kill(first, SIGTERM), 0);
  // Polls every 50 ms, up to 100 tries, until the old socket stops accepting. The test goes on
  // after the last try even if the socket still accepts.
  for (int tries = 0; tries < 100 && SsipConnection::open(service_socket(), 1s, {}); ++tries) {
    std::this_thread::sleep_for(50ms);
  }

  // Starts a new service on the same socket path, logging beside the first one and writing its pid
  // to its own file.
  QProcess second;
  second.start(QStringLiteral("speech-dispatcher"),
               {QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("0"),
                QStringLiteral("-c"), QStringLiteral("unix_socket"), QStringLiteral("-S"),
                QString::fromStdString(service_socket()), QStringLiteral("-L"),
                QString::fromStdString(folder + "/logs"), QStringLiteral("-P"),
                QString::fromStdString(folder + "/second.pid")});
  ASSERT_TRUE(second.waitForStarted(5000));
  bool listening = false;
  // Waits until the new service accepts connections, so the next speak reaches it and not a socket
  // that is still empty.
  for (int tries = 0; tries < 100 && !listening; ++tries) {
    listening = static_cast<bool>(SsipConnection::open(service_socket(), 1s, {}));
    if (!listening) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(listening);

  // Both commands go through the speaker that had been connected to the killed service, so they
  // pass only if it connects again.
  EXPECT_EQ(ok("speak", R"({"text":"dos","language":"es"})"), "null");
  EXPECT_NE(ok("list_voices").find(R"("language":"es")"), std::string::npos);
  // The test started this service, so it also ends it.
  second.terminate();
  second.waitForFinished(5000);
}

// Nothing listens where the service is looked for: the speaker starts one there as the desktop's
// clients do (speech-dispatcher --spawn) and speaks through it.
TEST(ServiceStart, AServiceIsStartedWhereNoneAnswers) {
  // The variable is cleared below, but here it shows that the launcher's sound server is running.
  if (std::getenv("SPEECHD_ADDRESS") == nullptr) {
    GTEST_SKIP() << "needs the sound server of tests/speech/with_speech_service.sh";
  }
  QTemporaryDir runtime;
  // Owner-only access, as the XDG base directory rules require of a runtime directory.
  QFile::setPermissions(runtime.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  testing::ScopedVariables variables;
  // With no address and no command given, the service is looked for under the fresh runtime
  // folder, where nothing listens yet.
  variables.set("SPEECHD_ADDRESS", std::nullopt);
  variables.set("SPEECHD_CMD", std::nullopt);
  variables.set("XDG_RUNTIME_DIR", runtime.path().toStdString());
  {
    SsipSpeaker speaker;
    const auto spoken = speaker.speak("hola", "es", 0);
    // error() is read only on failure, since a successful result holds no error.
    EXPECT_TRUE(spoken) << (spoken ? "" : spoken.error().message);
    speaker.stop();
  }
  // The service the speaker started writes its pid under the runtime folder. This file is both the
  // proof it was started and the way to end it.
  QFile pid_file(runtime.filePath(QStringLiteral("speech-dispatcher/pid/speech-dispatcher.pid")));
  ASSERT_TRUE(pid_file.open(QIODevice::ReadOnly));
  const auto started = static_cast<pid_t>(pid_file.readAll().trimmed().toLongLong());
  ASSERT_GT(started, 0);
  ::kill(started, SIGTERM);
}

// No speech-dispatcher answers, and none can be started: the speech calls say so at once and the
// rest of the app goes on.
class NoSpeechService : public testing::CommandFixture {
 protected:
  // Points the address at a socket in an empty temporary folder, where nothing listens, and the
  // start command at a program that does not exist. The variables are set before SsipSpeaker is
  // made and before the commands run.
  void SetUp() override {
    const std::string nowhere = folder_.filePath(QStringLiteral("none.sock")).toStdString();
    variables_.set("SPEECHD_ADDRESS", "unix_socket:" + nowhere);
    variables_.set("SPEECHD_CMD",
                   folder_.filePath(QStringLiteral("no-such-program")).toStdString());
    CommandFixture::SetUp();
    state_.manage<Speaker>(std::make_shared<SsipSpeaker>());
  }

  // Declared first, so the folder exists before SetUp builds paths in it.
  QTemporaryDir folder_;
  testing::ScopedVariables variables_;
};

// stop_speaking answers null with no service, both before and after the failed calls. speak and
// list_voices both return no_service, and list_voices ignores the extra keys. Adding a word and
// reading topic languages still work, with "es" guessed for the Spanish topic.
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

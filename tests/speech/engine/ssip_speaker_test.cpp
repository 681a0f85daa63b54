// The speaker's waits and threads against a stand-in for speech-dispatcher on a unix socket of
// the test's own: offering speech, a service that does not answer, speech cut off before it
// started, a connection that the service drops.
#include "speech/engine/ssip_speaker.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scoped_variables.h"
#include "temp_dir.h"

namespace lumaquill::speech {
namespace {

using namespace std::chrono_literals;

// How the stand-in behaves.
struct Script {
  bool answers = true;                // false: takes connections and commands, answers nothing
  bool begins = true;                 // false: queues speech that never starts
  bool hangs_up_after_speak = false;  // closes each connection once it queued a message
};

// Speech-dispatcher's side of the protocol, as little as the speaker needs, one connection at a
// time on its own thread.
class FakeService {
 public:
  FakeService(const std::string& path, Script script) : script_(script) {
    listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(::listen(listening_, 4), 0);
    thread_ = std::thread([this] { serve(); });
  }
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;
  ~FakeService() {
    const std::uint64_t one = 1;
    static_cast<void>(::write(stop_, &one, sizeof(one)));
    thread_.join();
    ::close(listening_);
    ::close(stop_);
  }

  int connections() const { return connections_; }
  // How often the service received `command`.
  long received(const std::string& command) const {
    const std::lock_guard lock(mutex_);
    return std::count(commands_.begin(), commands_.end(), command);
  }

 private:
  // Waits for `socket` to be readable; false when the test ends first.
  bool wait_for(int socket) const {
    pollfd both[] = {{socket, POLLIN, 0}, {stop_, POLLIN, 0}};
    return ::poll(both, 2, -1) > 0 && (both[1].revents & POLLIN) == 0;
  }

  void serve() {
    while (wait_for(listening_)) {
      const int client = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      ++connections_;
      talk(client);
      ::close(client);
    }
  }

  void talk(int client) {
    std::string received;
    bool receiving_data = false;
    char buffer[4096];
    while (wait_for(client)) {
      const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
      if (got <= 0) return;
      received.append(buffer, static_cast<std::size_t>(got));
      while (true) {
        const std::size_t end = received.find(receiving_data ? "\r\n.\r\n" : "\r\n");
        if (end == std::string::npos) break;
        const std::string line = received.substr(0, end);
        received.erase(0, end + (receiving_data ? 5 : 2));
        if (!script_.answers) continue;
        if (receiving_data) {
          receiving_data = false;
          const std::string id = std::to_string(++messages_);
          send(client, "225-" + id + "\r\n225 OK MESSAGE QUEUED\r\n");
          if (script_.begins) send(client, "701-" + id + "\r\n701-1\r\n701 BEGIN\r\n");
          if (script_.hangs_up_after_speak) return;
          continue;
        }
        {
          const std::lock_guard lock(mutex_);
          commands_.push_back(line);
        }
        send(client, answer_to(line, receiving_data));
      }
    }
  }

  static std::string answer_to(const std::string& line, bool& receiving_data) {
    if (line == "SPEAK") {
      receiving_data = true;
      return "230 OK RECEIVING DATA\r\n";
    }
    if (line == "GET LANGUAGE") return "251-en-US\r\n251 OK GET RETURNED\r\n";
    if (line == "LIST SYNTHESIS_VOICES") {
      return "249-English\ten-US\tnone\r\n249-Spanish\tes\tnone\r\n249 OK VOICE LIST SENT\r\n";
    }
    if (line == "CANCEL self") return "213 OK CANCELED\r\n";
    return "200 OK\r\n";
  }

  static void send(int client, const std::string& text) {
    static_cast<void>(::send(client, text.data(), text.size(), MSG_NOSIGNAL));
  }

  const Script script_;
  int listening_ = -1;
  const int stop_ = ::eventfd(0, EFD_CLOEXEC);
  std::atomic<int> connections_ = 0;
  int messages_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::thread thread_;
};

class SpeakerAgainstAStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    variables_.set("SPEECHD_ADDRESS", "unix_socket:" + socket_);
    // Nothing may start a real service here.
    variables_.set("SPEECHD_CMD", (folder_.path() / "no-such-program").string());
  }

  testing::TempDir folder_;
  std::string socket_ = (folder_.path() / "speechd.sock").string();
  testing::ScopedVariables variables_;
};

// Asked before every reminder: it must neither set up a connection nor start a service.
TEST_F(SpeakerAgainstAStandIn, OfferingSpeechSetsUpNothingAndStartsNothing) {
  SsipSpeaker speaker;
  EXPECT_FALSE(speaker.available()) << "nothing listens and the program is missing";
  {
    const FakeService service(socket_, {});
    EXPECT_TRUE(speaker.available());
    EXPECT_EQ(service.received("GET LANGUAGE"), 0);
  }
  const auto program = folder_.path() / "speech-dispatcher";
  const auto started = folder_.path() / "started";
  std::ofstream(program) << "#!/bin/sh\ntouch '" << started.string() << "'\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  variables_.set("SPEECHD_CMD", program.string());
  EXPECT_TRUE(speaker.available()) << "installed, so it can be started on first use";
  EXPECT_FALSE(std::filesystem::exists(started));
}

TEST_F(SpeakerAgainstAStandIn, AServiceThatDoesNotAnswerCountsAsNone) {
  const FakeService service(socket_, {.answers = false});
  SsipSpeaker speaker({.start = 200ms, .answer = 200ms});
  const auto spoken = speaker.speak("hola", "es", 0);
  ASSERT_FALSE(spoken);
  EXPECT_EQ(spoken.error().message, no_speech_service);
  EXPECT_FALSE(speaker.voices());
  speaker.stop();
}

TEST_F(SpeakerAgainstAStandIn, ASpeakCutOffBeforeItStartedIsToldItDid) {
  const FakeService service(socket_, {.begins = false});
  // Long waits: only the cut-off can end the first speak's wait in time for the test.
  SsipSpeaker speaker({.start = 60s, .answer = 60s});
  auto first = std::async(std::launch::async, [&] { return speaker.speak("uno", "es", 0); });
  // Once the speech is on its way, the stop can only come after it was queued.
  while (!service.received("SPEAK")) std::this_thread::sleep_for(5ms);
  auto stopped = std::async(std::launch::async, [&] { speaker.stop(); });
  const auto answer = first.get();
  EXPECT_TRUE(answer) << (answer ? "" : answer.error().message);
  stopped.get();
}

TEST_F(SpeakerAgainstAStandIn, AConnectionTheServiceDroppedIsOpenedAgain) {
  const FakeService service(socket_, {.hangs_up_after_speak = true});
  SsipSpeaker speaker({.start = 5s, .answer = 5s});
  for (const char* word : {"uno", "dos", "tres"}) {
    const auto spoken = speaker.speak(word, "es", 0.5);
    EXPECT_TRUE(spoken) << word << ": " << (spoken ? "" : spoken.error().message);
  }
  EXPECT_EQ(service.connections(), 3);
  EXPECT_EQ(service.received("SET SELF LANGUAGE es"), 3);
  EXPECT_EQ(service.received("SET SELF RATE 50"), 3);
}

}  // namespace
}  // namespace lumaquill::speech

// How soon a word is heard: from a speak call until its first sample reaches the sink. Run it
// through bench/speech/run.sh, which gives it a speech service and a null sink of its own.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QProcess>

#include "speech/engine/ssip_speaker.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// A sample louder than 1% of full scale: sound, not the silence the sink idles with.
bool holds_sound(const QByteArray& bytes) {
  for (qsizetype at = 0; at + 1 < bytes.size(); at += 2) {
    const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                  (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
    if (sample > 328 || sample < -328) return true;
  }
  return false;
}

// The sink's monitor, read as it comes with little buffering.
class Monitor {
 public:
  Monitor() {
    const char* sink = std::getenv("LUMAQUILL_TEST_SINK");
    parec_.start(
        QStringLiteral("parec"),
        {QStringLiteral("-d"), QString::fromUtf8(sink ? sink : "") + ".monitor",
         QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=22050"),
         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=5")});
    parec_.waitForStarted(5000);
  }
  ~Monitor() {
    parec_.terminate();
    parec_.waitForFinished(5000);
  }
  // When the first sound came, or nullopt after `limit`.
  std::optional<Clock::time_point> first_sound(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      parec_.waitForReadyRead(2);
      if (holds_sound(parec_.readAllStandardOutput())) return Clock::now();
    }
    return std::nullopt;
  }
  void drain(std::chrono::milliseconds time) {
    const auto end = Clock::now() + time;
    while (Clock::now() < end) {
      parec_.waitForReadyRead(10);
      parec_.readAllStandardOutput();
    }
  }

 private:
  QProcess parec_;
};

// Milliseconds from the call until the first sound, or a negative number when none came.
double time_to_sound(lumaquill::speech::Speaker& speaker, Monitor& monitor, const char* word,
                     const char* language) {
  const auto start = Clock::now();
  auto spoken = speaker.speak(word, std::string(language), 0);
  if (!spoken) {
    std::fprintf(stderr, "speak: %s\n", spoken.error().message.c_str());
    return -1;
  }
  const auto heard = monitor.first_sound(std::chrono::seconds(5));
  return heard ? Milliseconds(*heard - start).count() : -1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // Seconds the service has been running before the first speak: 0 times a service that starts
  // with it (its own start-up included), a few seconds one that was already up, as a desktop's is.
  const int settle_seconds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
  Monitor monitor;
  monitor.drain(std::chrono::milliseconds(300) + std::chrono::seconds(settle_seconds));

  lumaquill::speech::SsipSpeaker speaker;
  const double first = time_to_sound(speaker, monitor, "hola", "es");
  std::printf(
      "first speak of the run (connecting to a service up for %d s): %.0f ms to the first "
      "sample\n",
      settle_seconds, first);

  const char* words[][2] = {{"gato", "es"}, {"Haus", "de"}, {"maison", "fr"}, {"house", "en"}};
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    speaker.stop();
    monitor.drain(std::chrono::milliseconds(700));
    const auto& [word, language] = words[run % 4];
    const double time = time_to_sound(speaker, monitor, word, language);
    if (time >= 0) times.push_back(time);
  }
  speaker.stop();
  if (times.empty()) {
    std::printf("no sound was heard\n");
    return 1;
  }
  std::sort(times.begin(), times.end());
  std::printf("connected, %zu of %d speaks heard: p50 %.0f ms, min %.0f ms, max %.0f ms\n",
              times.size(), runs, times[times.size() / 2], times.front(), times.back());
  return 0;
}

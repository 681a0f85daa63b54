#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "speech/speaker.h"

class QThread;

namespace lumaquill::speech {

class SpeechEngine;

// How long a caller waits for the speech engine before it counts as not there.
struct SpeakerWaits {
  // Starting: speech-dispatcher lists every voice to the plugin, which takes seconds with
  // espeak-ng's thousands of voice variants.
  std::chrono::milliseconds start = std::chrono::seconds(20);
  // Any other answer, speech starting included.
  std::chrono::milliseconds answer = std::chrono::seconds(5);
};

// The Speaker over Qt TextToSpeech and speech-dispatcher. Nothing is started until the first
// call: then a thread of its own with the engine (speech/engine/speech_engine.h). Every call may
// come from any thread and waits at most the start wait plus the answer wait; an engine that
// does not answer in time is reported as no_speech_service and keeps its thread.
class QtSpeaker final : public Speaker {
 public:
  explicit QtSpeaker(SpeakerWaits waits = {});
  ~QtSpeaker() override;
  QtSpeaker(const QtSpeaker&) = delete;
  QtSpeaker& operator=(const QtSpeaker&) = delete;

  bool available() override;
  Result<void> speak(const std::string& text, const std::optional<std::string>& language,
                     double rate) override;
  void stop() override;
  Result<std::vector<Voice>> voices() override;

 private:
  // The engine, its thread started on first use.
  SpeechEngine* engine();
  // Runs `work(engine, reply)` on the engine's thread; its answer, or nullopt after `wait`.
  template <typename T, typename Work>
  std::optional<T> ask(Work work, std::chrono::milliseconds wait);
  bool started();

  SpeakerWaits waits_;
  std::mutex mutex_;
  std::unique_ptr<QThread> thread_;
  SpeechEngine* engine_ = nullptr;  // lives on thread_, deleted when it ends
};

}  // namespace lumaquill::speech

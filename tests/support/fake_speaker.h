/*
 * Implements speech::Speaker by recording speak requests and counting stop calls under one mutex.
 * With service false, available() is false, and speak() and voices() return the no-speech-service
 * error.
 */
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "speech/speaker.h"

namespace lumaquill::testing {

// A speech engine that records what it is asked to say; without a service it answers as the
// real one does then. Thread-safe.
class FakeSpeaker : public speech::Speaker {
 public:
  struct Said {
    std::string text;
    std::optional<std::string> language;
    double rate;
    bool operator==(const Said&) const = default;
  };

  explicit FakeSpeaker(bool service = true) : service_(service) {}

  bool available() override { return service_; }
  Result<void> speak(const std::string& text, const std::optional<std::string>& language,
                     double rate) override {
    if (!service_) return Error{std::string(speech::no_speech_service)};
    // The language "xx" gets speech::no_voice_for's result and is not recorded.
    if (language == "xx") return speech::no_voice_for(*language);
    const std::lock_guard lock(mutex_);
    said_.push_back({text, language, rate});
    return {};
  }
  void stop() override {
    const std::lock_guard lock(mutex_);
    ++stops_;
  }
  Result<std::vector<speech::Voice>> voices() override {
    if (!service_) return Error{std::string(speech::no_speech_service)};
    // A fixed list of two voices whenever the service is on.
    return std::vector<speech::Voice>{{"Spanish (Spain)", "es"}, {"German", "de"}};
  }

  std::vector<Said> said() {
    const std::lock_guard lock(mutex_);
    return said_;
  }
  int stops() {
    const std::lock_guard lock(mutex_);
    return stops_;
  }

 private:
  bool service_;
  std::mutex mutex_;
  std::vector<Said> said_;
  int stops_ = 0;
};

}  // namespace lumaquill::testing

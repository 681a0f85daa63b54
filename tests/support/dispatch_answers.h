#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dispatcher.h"

namespace lumaquill::testing {

// Collects the answers of dispatched calls, which may come from other threads, each under a
// label and with the time it arrived.
class Answers {
 public:
  using Clock = std::chrono::steady_clock;

  struct Answer {
    std::string label;
    std::string text;  // the result, or "error: " and the error text
    Clock::time_point at;
  };

  Responder responder(const std::string& label) {
    return [this, label](Result<std::string> answer) {
      std::lock_guard lock(mutex_);
      answers_.push_back(
          {label, answer ? *answer : "error: " + answer.error().message, Clock::now()});
      arrived_.notify_all();
    };
  }
  // The answer to `label`, waiting for it as long as the run allows.
  Answer wait_for(const std::string& label) {
    std::unique_lock lock(mutex_);
    std::optional<Answer> found;
    arrived_.wait_for(lock, std::chrono::seconds(60),
                      [&] { return (found = find(label)).has_value(); });
    return found.value_or(Answer{label, "no answer", Clock::now()});
  }
  std::string of(const std::string& label) { return wait_for(label).text; }
  bool has(const std::string& label) {
    std::lock_guard lock(mutex_);
    return find(label).has_value();
  }
  std::size_t count(const std::string& label) {
    std::lock_guard lock(mutex_);
    std::size_t found = 0;
    for (const auto& answer : answers_) found += answer.label == label ? 1 : 0;
    return found;
  }

 private:
  std::optional<Answer> find(const std::string& label) const {
    for (const auto& answer : answers_) {
      if (answer.label == label) return answer;
    }
    return std::nullopt;
  }
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Answer> answers_;
};

}  // namespace lumaquill::testing

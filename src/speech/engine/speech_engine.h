#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTextToSpeech>
#include <QVoice>

#include "result.h"
#include "speech/speaker.h"

namespace lumaquill::speech {

// Where an answer from the engine's thread goes; the caller waits on its future, bounded.
template <typename T>
using Reply = std::shared_ptr<std::promise<T>>;

// The QTextToSpeech over speech-dispatcher and what it is asked to do. Lives on the engine's own
// thread (see QtSpeaker) and is only called there: the plugin's connection and voice listing can
// take seconds, and it tells of speech starting through the thread's event loop.
class SpeechEngine : public QObject {
  Q_OBJECT

 public:
  // Creates the QTextToSpeech unless one is working; false when speech-dispatcher does not
  // answer (then the next call tries again: it may have been installed or started since).
  bool start();
  // Answers once the service reports that speech started, or failed; see Speaker::speak.
  void speak(const QString& text, const std::optional<std::string>& language, double rate,
             Reply<Result<void>> reply);
  void stop();
  Result<std::vector<Voice>> voices();

 private:
  void take_state(QTextToSpeech::State state);
  void take_error(const QString& message);
  // The voice to use for `language` (nullopt: the default one), or the error.
  Result<std::optional<QLocale>> locale_for(const std::optional<std::string>& language) const;
  void answer_waiting(Result<void> answer);

  std::unique_ptr<QTextToSpeech> speech_;
  QLocale default_locale_;
  QVoice default_voice_;
  Reply<Result<void>> waiting_for_start_;
};

}  // namespace lumaquill::speech

/*
 * Drives Qt's speechd text-to-speech plugin on the engine's thread. start creates the
 * QTextToSpeech lazily and keeps the locale and voice it came with as the defaults. speak picks a
 * locale through locale_for, or restores those defaults, and then keeps the caller's reply in
 * waiting_for_start_ until take_state sees speech begin or take_error reports a failure. voices
 * walks every available locale to collect voices and puts the previous choice back afterwards.
 * Each new speak or stop first answers any reply still kept.
 */
#include "speech/engine/speech_engine.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "speech/voice_match.h"

namespace lumaquill::speech {
namespace {

// Qt's plugin for speech-dispatcher, the desktop's speech service.
const QString engine_name = QStringLiteral("speechd");

std::string tag_of(const QLocale& locale) { return locale.bcp47Name().toStdString(); }

// espeak-ng offers each voice again with each of its variants, as "Voice+Variant": thousands of
// entries that say the same language.
bool is_variant(const QVoice& voice) { return voice.name().contains(u'+'); }

}  // namespace

bool SpeechEngine::start() {
  // A QTextToSpeech in the Error state is replaced, so a service that was down can come back on a
  // later call.
  if (speech_ && speech_->state() != QTextToSpeech::Error) return true;
  speech_ = std::make_unique<QTextToSpeech>(engine_name);
  if (speech_->state() == QTextToSpeech::Error) {
    speech_.reset();
    return false;
  }
  // Taken once for each created object, so a speak without a language can return to what the
  // plugin chose itself.
  default_locale_ = speech_->locale();
  default_voice_ = speech_->voice();
  connect(speech_.get(), &QTextToSpeech::stateChanged, this, &SpeechEngine::take_state);
  connect(speech_.get(), &QTextToSpeech::errorOccurred, this,
          [this](QTextToSpeech::ErrorReason, const QString& message) { take_error(message); });
  return true;
}

Result<std::optional<QLocale>> SpeechEngine::locale_for(
    const std::optional<std::string>& language) const {
  if (!language) return std::optional<QLocale>();
  const QList<QLocale> locales = speech_->availableLocales();
  std::vector<std::string> tags;
  tags.reserve(static_cast<std::size_t>(locales.size()));
  for (const QLocale& locale : locales) tags.push_back(tag_of(locale));
  // tags is built in the same order as locales, so the index match_language returns picks the
  // matching QLocale.
  const auto found = match_language(*language, tags);
  if (!found) return no_voice_for(*language);
  return std::optional<QLocale>(locales[static_cast<qsizetype>(*found)]);
}

void SpeechEngine::speak(const QString& text, const std::optional<std::string>& language,
                         double rate, Reply<Result<void>> reply) {
  if (!start()) return reply->set_value(Error{std::string(no_speech_service)});
  auto locale = locale_for(language);
  if (!locale) return reply->set_value(locale.error());
  if (*locale) {
    if (speech_->locale() != **locale) speech_->setLocale(**locale);
  } else if (speech_->locale() != default_locale_ || speech_->voice() != default_voice_) {
    speech_->setLocale(default_locale_);
    speech_->setVoice(default_voice_);
  }
  speech_->setRate(rate);
  // What was being said is cut off; a caller still waiting for it to start is told it did.
  answer_waiting({});
  speech_->stop();
  // Text that is only whitespace is answered as success at once, after what was being said has
  // been stopped.
  if (text.trimmed().isEmpty()) return reply->set_value({});
  // Stored before say, so a Speaking state or an error arriving through the event loop finds the
  // reply to answer.
  waiting_for_start_ = std::move(reply);
  speech_->say(text);
}

void SpeechEngine::stop() {
  answer_waiting({});
  if (speech_) speech_->stop();
}

Result<std::vector<Voice>> SpeechEngine::voices() {
  if (!start()) return Error{std::string(no_speech_service)};
  // The plugin lists the voices of the chosen language only.
  const QLocale chosen = speech_->locale();
  const QVoice chosen_voice = speech_->voice();
  std::vector<Voice> voices;
  for (const QLocale& locale : speech_->availableLocales()) {
    // This changes the plugin's current locale, which is why the chosen locale and voice are put
    // back after the loop.
    speech_->setLocale(locale);
    for (const QVoice& voice : speech_->availableVoices()) {
      if (!is_variant(voice)) voices.push_back({voice.name().toStdString(), tag_of(locale)});
    }
  }
  speech_->setLocale(chosen);
  speech_->setVoice(chosen_voice);
  // Sorting by language and then name puts equal pairs next to each other, so std::unique keeps
  // one of each.
  std::sort(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) {
    return std::tie(a.language, a.name) < std::tie(b.language, b.name);
  });
  voices.erase(std::unique(voices.begin(), voices.end(),
                           [](const Voice& a, const Voice& b) {
                             return a.language == b.language && a.name == b.name;
                           }),
               voices.end());
  return voices;
}

void SpeechEngine::take_state(QTextToSpeech::State state) {
  if (state == QTextToSpeech::Speaking) answer_waiting({});
}

void SpeechEngine::take_error(const QString& message) {
  answer_waiting(Error{"speech failed: " + message.toStdString()});
}

void SpeechEngine::answer_waiting(Result<void> answer) {
  // exchange clears the stored reply before answering it, so each promise is set at most once even
  // if Speaking and an error both arrive.
  if (waiting_for_start_) std::exchange(waiting_for_start_, nullptr)->set_value(std::move(answer));
}

}  // namespace lumaquill::speech

/*
 * Implements the Speaker by sending each request to a SpeechEngine that lives on a thread of its
 * own, made on first use and kept afterwards. engine() makes that thread under the mutex. ask()
 * queues a lambda to the thread and waits on a shared promise for a bounded time. started() asks
 * the engine to start within the start wait; speak and voices call it first and then ask with the
 * answer wait. A timeout in either wait is reported as no_speech_service.
 */
#include "speech/engine/qt_speaker.h"

#include <future>

#include <QMetaObject>
#include <QString>
#include <QThread>

#include "speech/engine/speech_engine.h"

namespace lumaquill::speech {
namespace {

Error not_available() { return Error{std::string(no_speech_service)}; }

}  // namespace

QtSpeaker::QtSpeaker(SpeakerWaits waits) : waits_(waits) {}

QtSpeaker::~QtSpeaker() {
  if (!thread_) return;
  thread_->quit();
  // The answer wait also bounds how long destruction waits for the thread to end.
  if (!thread_->wait(static_cast<unsigned long>(waits_.answer.count()))) {
    // Stuck inside the service's library: left to end with the process rather than waited for.
    static_cast<void>(thread_.release());
  }
}

SpeechEngine* QtSpeaker::engine() {
  const std::lock_guard lock(mutex_);
  if (!thread_) {
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("speech"));
    engine_ = new SpeechEngine;  // deleted on its thread when the thread ends
    engine_->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, engine_, &QObject::deleteLater);
    thread_->start();
  }
  return engine_;
}

template <typename T, typename Work>
std::optional<T> QtSpeaker::ask(Work work, std::chrono::milliseconds wait) {
  SpeechEngine* target = engine();
  // Shared, so the queued lambda can still set the value after this caller has stopped waiting and
  // dropped the future.
  auto reply = std::make_shared<std::promise<T>>();
  auto answer = reply->get_future();
  // Queued, so the work runs in the engine thread's event loop and never on the caller's thread.
  QMetaObject::invokeMethod(
      target, [target, work = std::move(work), reply] { work(*target, reply); },
      Qt::QueuedConnection);
  if (answer.wait_for(wait) != std::future_status::ready) return std::nullopt;
  return answer.get();
}

bool QtSpeaker::started() {
  const auto started = ask<bool>(
      [](SpeechEngine& engine, const Reply<bool>& reply) { reply->set_value(engine.start()); },
      waits_.start);
  return started.value_or(false);
}

bool QtSpeaker::available() { return started(); }

Result<void> QtSpeaker::speak(const std::string& text, const std::optional<std::string>& language,
                              double rate) {
  // A speak may wait for both the start wait and the answer wait, one after the other.
  if (!started()) return not_available();
  const QString said = QString::fromStdString(text);
  auto spoken = ask<Result<void>>(
      [said, language, rate](SpeechEngine& engine, Reply<Result<void>> reply) {
        engine.speak(said, language, rate, std::move(reply));
      },
      waits_.answer);
  if (!spoken) return not_available();
  return *spoken;
}

void QtSpeaker::stop() {
  {
    // The inner scope releases the mutex before ask, because engine() locks the same mutex again.
    const std::lock_guard lock(mutex_);
    if (!thread_) return;  // never started: nothing is being said
  }
  static_cast<void>(ask<bool>(
      [](SpeechEngine& engine, const Reply<bool>& reply) {
        engine.stop();
        reply->set_value(true);
      },
      waits_.answer));
}

Result<std::vector<Voice>> QtSpeaker::voices() {
  if (!started()) return not_available();
  auto listed = ask<Result<std::vector<Voice>>>(
      [](SpeechEngine& engine, const Reply<Result<std::vector<Voice>>>& reply) {
        reply->set_value(engine.voices());
      },
      waits_.answer);
  if (!listed) return not_available();
  return *listed;
}

}  // namespace lumaquill::speech

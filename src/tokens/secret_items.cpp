#include "tokens/secret_items.h"

#include <qt6keychain/keychain.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QThread>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace lumaquill::tokens {
namespace {

struct JobOutcome {
  QKeychain::Error error = QKeychain::NoError;
  QString error_string;
  QByteArray data;  // the secret, for a read
};

using JobFactory = std::function<QKeychain::Job*(QObject* parent)>;

// QtKeychain queues its jobs in one process-wide object that is not thread-safe and belongs to the
// thread of the first job, and its Secret Service backend answers on the GLib context of the
// thread that started a job. Jobs started from several worker threads would race on that queue or
// wait for an event loop that never runs. So every job runs on this one thread with its own event
// loop, and callers block on a future.
class KeychainThread {
 public:
  // Runs the job made by `make_job` and waits for it. Nothing when no QCoreApplication exists or
  // the thread was stopped before the job finished.
  static std::optional<JobOutcome> run(const JobFactory& make_job) {
    auto promise = std::make_shared<std::promise<JobOutcome>>();
    std::future<JobOutcome> outcome = promise->get_future();
    {
      std::lock_guard lock(mutex_);
      if (!start_once()) return std::nullopt;
      QMetaObject::invokeMethod(
          context_,
          [make_job, promise] {
            QKeychain::Job* job = make_job(context_);
            job->setInsecureFallback(false);  // never a plain-text copy of a secret
            QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job* done) {
              JobOutcome finished{done->error(), done->errorString(), {}};
              if (const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) {
                finished.data = read->binaryData();
              }
              promise->set_value(std::move(finished));
            });
            job->start();  // the job deletes itself once finished
          },
          Qt::QueuedConnection);
    }
    try {
      return outcome.get();
    } catch (const std::future_error&) {
      return std::nullopt;  // the job was dropped unanswered when the thread stopped
    }
  }

 private:
  // Caller holds mutex_. True when the thread runs.
  static bool start_once() {
    if (state_ == State::running) return true;
    if (state_ == State::stopped || QCoreApplication::instance() == nullptr) return false;
    thread_ = new QThread;  // stays reachable until exit; stopped by stop()
    thread_->setObjectName(QStringLiteral("keychain"));
    context_ = new QObject;
    context_->moveToThread(thread_);
    // Deleting the context in its own thread drops the jobs in flight and the queued ones, which
    // breaks their promises and so releases the waiting callers.
    QObject::connect(thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_->start();
    qAddPostRoutine(&stop);
    state_ = State::running;
    return true;
  }

  // Runs in the QCoreApplication destructor: the thread must end before Qt goes away.
  static void stop() {
    {
      std::lock_guard lock(mutex_);
      state_ = State::stopped;
    }
    thread_->quit();
    thread_->wait();
  }

  enum class State { not_started, running, stopped };
  static inline std::mutex mutex_;
  static inline State state_ = State::not_started;  // guarded by mutex_
  static inline QThread* thread_ = nullptr;
  static inline QObject* context_ = nullptr;
};

Error describe(const JobOutcome& outcome) {
  if (!outcome.error_string.isEmpty()) return Error{outcome.error_string.toStdString()};
  return Error{"credential store error " + std::to_string(static_cast<int>(outcome.error))};
}

Result<JobOutcome> run_job(const JobFactory& make_job) {
  std::optional<JobOutcome> outcome = KeychainThread::run(make_job);
  if (!outcome) return Error{"the credential store is not available"};
  if (outcome->error != QKeychain::NoError) return describe(*outcome);
  return std::move(*outcome);
}

bool is_valid_utf8(const QByteArray& bytes) {
  // Keep a leading byte-order mark as text instead of skipping it, so nothing is dropped silently.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  [[maybe_unused]] const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

QString to_qstring(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

Result<std::string> read_secret(const std::string& service, const std::string& account) {
  Result<JobOutcome> outcome = run_job([&](QObject* parent) {
    auto* job = new QKeychain::ReadPasswordJob(to_qstring(service), parent);
    job->setKey(to_qstring(account));
    return job;
  });
  if (!outcome) return outcome.error();
  const QByteArray& secret = outcome->data;
  if (!is_valid_utf8(secret)) return Error{"the stored secret is not valid UTF-8"};
  return std::string(secret.constData(), static_cast<std::size_t>(secret.size()));
}

Result<void> write_secret(const std::string& service, const std::string& account,
                          const std::string& secret) {
  Result<JobOutcome> outcome = run_job([&](QObject* parent) {
    auto* job = new QKeychain::WritePasswordJob(to_qstring(service), parent);
    job->setKey(to_qstring(account));
    job->setTextData(to_qstring(secret));
    return job;
  });
  if (!outcome) return outcome.error();
  return {};
}

Result<void> delete_secret(const std::string& service, const std::string& account) {
  Result<JobOutcome> outcome = run_job([&](QObject* parent) {
    auto* job = new QKeychain::DeletePasswordJob(to_qstring(service), parent);
    job->setKey(to_qstring(account));
    return job;
  });
  if (!outcome) return outcome.error();
  return {};
}

}  // namespace lumaquill::tokens

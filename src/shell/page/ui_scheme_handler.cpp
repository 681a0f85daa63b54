#include "shell/page/ui_scheme_handler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWebEngineUrlRequestJob>
#include <chrono>
#include <memory>

#include "shell/page/app_origin.h"
#include "shell/page/frame_topics.h"

namespace lumaquill::shell {

namespace {

// How long the words page's document waits for its topics: the database opens while the engine
// starts, so they are usually there in a few milliseconds; a database held by a long write must
// not hold back the window's first paint.
constexpr std::chrono::milliseconds topics_wait_limit{100};

void reply(QWebEngineUrlRequestJob* job, const QByteArray& mime_type, const QByteArray& data) {
  // The job owns the buffer and frees it with itself.
  auto* body = new QBuffer(job);
  body->setData(data);
  job->reply(mime_type, body);
}

// The main document waiting for its topics. Main thread only; the job is gone when the load was
// given up meanwhile.
struct PendingDocument {
  QPointer<QWebEngineUrlRequestJob> job;
  QByteArray document;
  QByteArray mime_type;
  bool replied = false;

  void finish(const std::optional<std::string>& topics_json) {
    if (replied || job.isNull()) return;
    replied = true;
    reply(job, mime_type, topics_json ? with_frame_topics(document, *topics_json) : document);
  }
};

}  // namespace

UiSchemeHandler::UiSchemeHandler(FrameTopicsReader read_topics, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), read_topics_(std::move(read_topics)) {}

void UiSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  if (!is_app_origin(url) || job->requestMethod() != "GET") {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const auto asset = resolve_ui_asset(url.path());
  if (!asset) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  QFile file(asset->resource_path);
  if (!file.open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::RequestFailed);
    return;
  }
  const bool words_page = url.path().isEmpty() || url.path() == QLatin1String("/");
  if (words_page && read_topics_) {
    serve_with_topics(job, file.readAll(), asset->mime_type);
    return;
  }
  reply(job, asset->mime_type, file.readAll());
}

void UiSchemeHandler::serve_with_topics(QWebEngineUrlRequestJob* job, QByteArray document,
                                        QByteArray mime_type) {
  auto pending = std::make_shared<PendingDocument>(
      PendingDocument{QPointer(job), std::move(document), std::move(mime_type)});
  // Whichever comes first, the topics or the end of the wait, serves the document.
  QTimer::singleShot(topics_wait_limit, job, [pending] { pending->finish(std::nullopt); });
  read_topics_([pending](std::optional<std::string> topics_json) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [pending, topics_json = std::move(topics_json)] { pending->finish(topics_json); },
        Qt::QueuedConnection);
  });
}

}  // namespace lumaquill::shell

#include "shell/page/ui_scheme_handler.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineUrlRequestJob>

#include "shell/page/app_origin.h"

namespace lumaquill::shell {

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
  // The job owns the buffer and frees it with itself.
  auto* body = new QBuffer(job);
  body->setData(file.readAll());
  job->reply(asset->mime_type, body);
}

}  // namespace lumaquill::shell

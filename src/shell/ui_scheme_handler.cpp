#include "shell/ui_scheme_handler.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineUrlRequestJob>
#include <array>
#include <utility>

#include "shell/app_origin.h"

namespace lumaquill::shell {

namespace {

constexpr const char* resource_root = ":/ui";

// The front end ships only these kinds of files; anything else is served as bytes.
QByteArray mime_type_for(const QString& suffix) {
  static constexpr std::array<std::pair<const char*, const char*>, 12> types{{
      {"html", "text/html"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"json", "application/json"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"svg", "image/svg+xml"},
      {"ico", "image/x-icon"},
      {"woff2", "font/woff2"},
      {"woff", "font/woff"},
      {"webp", "image/webp"},
  }};
  for (const auto& [known, type] : types) {
    if (suffix.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return type;
  }
  return "application/octet-stream";
}

}  // namespace

std::optional<UiAsset> resolve_ui_asset(const QString& url_path) {
  const QString last_segment = url_path.section(QLatin1Char('/'), -1);
  const QString suffix = QFileInfo(last_segment).suffix();
  // Client-side routes ("/", "/settings", "/wordbook/3") have no extension: they all get the app.
  const QString relative = suffix.isEmpty() ? QStringLiteral("/index.html") : url_path;
  // Resource paths have no ".." handling of their own; a path that tries to climb is no asset.
  if (relative.contains(QLatin1String("/../")) || relative.contains(QLatin1String("/./")))
    return std::nullopt;
  const QString resource_path = QLatin1String(resource_root) + relative;
  const QFileInfo info(resource_path);
  if (!info.exists() || !info.isFile()) return std::nullopt;
  return UiAsset{resource_path, mime_type_for(info.suffix())};
}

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

#include "shell/page/ui_asset.h"

#include <QFileInfo>
#include <array>
#include <utility>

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

}  // namespace lumaquill::shell

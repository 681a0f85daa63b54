#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lumaquill::shell {

// Where a request path of the app's origin is served from: a compiled-in resource and its type.
struct UiAsset {
  QString resource_path;  // ":/ui/index.html"
  QByteArray mime_type;
};

// Maps a URL path to a compiled-in front-end file. "/" and paths without a file extension give
// index.html, so the router's path-based history survives a reload; a path with an extension
// names a file, and nothing comes back when there is no such file. Needs only Qt Core.
std::optional<UiAsset> resolve_ui_asset(const QString& url_path);

}  // namespace lumaquill::shell

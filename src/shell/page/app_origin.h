#pragma once

#include <QString>
#include <QUrl>

namespace lumaquill::shell {

// The application's own origin, lumaquill://app: the only place pages come from and the only
// origin that may talk to the core.
inline constexpr const char* app_scheme = "lumaquill";
inline constexpr const char* app_host = "app";

// Registers the secure custom scheme with the web engine. Must run before the QApplication exists.
void register_app_scheme();

// True when `url` belongs to the application's origin.
bool is_app_origin(const QUrl& url);

// `reference` (for example "about.html" or "/") resolved against the origin's root.
QUrl resolve_app_url(const QString& reference);

}  // namespace lumaquill::shell

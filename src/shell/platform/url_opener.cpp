/*
 * Decides which links may leave the app and hands them to the desktop's default handler.
 */
#include "shell/platform/url_opener.h"

#include <QDesktopServices>
#include <array>

namespace lumaquill::shell {

bool is_openable_url(const QUrl& url) {
  static constexpr std::array<const char*, 4> allowed_schemes{"http", "https", "mailto", "tel"};
  if (!url.isValid()) return false;
  const QString scheme = url.scheme();
  for (const char* allowed : allowed_schemes) {
    if (scheme == QLatin1String(allowed)) {
      // A web link without a host names nothing a browser could open.
      return !scheme.startsWith(QLatin1String("http")) || !url.host().isEmpty();
    }
  }
  return false;
}

Result<void> open_external_url(const QUrl& url) {
  // QDesktopServices reports only success or failure, so the error carries the URL alone.
  if (!QDesktopServices::openUrl(url))
    return Error{"failed to open " + url.toString().toStdString()};
  return {};
}

}  // namespace lumaquill::shell

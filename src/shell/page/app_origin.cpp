#include "shell/page/app_origin.h"

#include <QWebEngineUrlScheme>

namespace lumaquill::shell {

void register_app_scheme() {
  QWebEngineUrlScheme scheme(app_scheme);
  // Host syntax gives the pages a real origin, so module scripts, fetch and storage behave as on
  // any https site; secure so the page counts as a secure context.
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

bool is_app_origin(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String(app_scheme) &&
         url.host() == QLatin1String(app_host) && url.port() == -1 && url.userInfo().isEmpty();
}

QUrl resolve_app_url(const QString& reference) {
  const QUrl root(
      QStringLiteral("%1://%2/").arg(QLatin1String(app_scheme), QLatin1String(app_host)));
  return root.resolved(QUrl(reference));
}

}  // namespace lumaquill::shell

/*
 * Builds the one in-memory web profile that app windows share. It serves the app scheme through a
 * UiSchemeHandler that the profile owns, and it injects the bridge script, which is the web
 * channel library followed by the bootstrap. Pages may not open windows.
 */
#include "shell/page/web_profile.h"

#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "shell/page/app_origin.h"
#include "shell/page/ui_scheme_handler.h"

namespace lumaquill::shell {

namespace {

// A resource that is missing or cannot be read yields an empty array, so the script still builds,
// but without that part.
QByteArray read_resource(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs in the page's main world as the document is created, before the page's own scripts, and
// only in the top frame.
QWebEngineScript bridge_script() {
  QWebEngineScript script;
  script.setName(QStringLiteral("lumaquill-bridge"));
  script.setSourceCode(
      QString::fromUtf8(read_resource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + "\n" +
                        read_resource(QStringLiteral(":/shell/bridge_bootstrap.js"))));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  return script;
}

}  // namespace

QWebEngineProfile* create_app_profile(QObject* parent, FrameTopicsReader read_topics) {
  // A profile without a storage name lives in memory only.
  auto* profile = new QWebEngineProfile(parent);
  profile->installUrlSchemeHandler(app_scheme, new UiSchemeHandler(std::move(read_topics), profile));
  profile->scripts()->insert(bridge_script());
  QWebEngineSettings* settings = profile->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
  return profile;
}

}  // namespace lumaquill::shell

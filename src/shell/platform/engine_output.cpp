#include "shell/platform/engine_output.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QtGlobal>

namespace lumaquill::shell {

void quiet_engine_output(bool verbose) {
  if (verbose) return;
  // The engine's own log: fatal messages only. Added in front, so a --log-level the user set
  // comes later on the line and wins.
  const QByteArray user_flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3 " + user_flags);
  // Qt's own categories for the engine's context and the X11 platform; QT_LOGGING_RULES overrides
  // rules set here.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext=false\nqt.qpa.*=false"));
}

}  // namespace lumaquill::shell

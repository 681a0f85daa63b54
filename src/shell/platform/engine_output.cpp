#include "shell/platform/engine_output.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QtGlobal>

namespace lumaquill::shell {
namespace {

QtMessageHandler next_message_handler = nullptr;

// The engine says this on every start whose sandbox the user switched off (the run and test
// scripts do as root): the user knows, and it is no line of LumaQuill's.
void drop_sandbox_notice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text == QLatin1String("Sandboxing disabled by user.")) return;
  next_message_handler(type, context, text);
}

}  // namespace

void quiet_engine_output(bool verbose) {
  if (verbose) return;
  // The engine's own log: fatal messages only. Added in front, so a --log-level the user set
  // comes later on the line and wins.
  const QByteArray user_flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3 " + user_flags);
  // Qt's own categories for the engine's context and the X11 platform; QT_LOGGING_RULES overrides
  // rules set here.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext=false\nqt.qpa.*=false"));
  next_message_handler = qInstallMessageHandler(drop_sandbox_notice);
}

}  // namespace lumaquill::shell

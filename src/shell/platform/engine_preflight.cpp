#include "shell/platform/engine_preflight.h"

#include <unistd.h>

#include <QRegularExpression>
#include <QtGlobal>

#include "build_config.h"

namespace lumaquill::shell {
namespace {

const QString no_sandbox = QStringLiteral("--no-sandbox");

}  // namespace

EngineStart this_engine_start(const QStringList& arguments) {
  return {::geteuid() == 0, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
          qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"), arguments};
}

std::optional<std::string> engine_refusal(const EngineStart& start) {
  if (!start.as_root || start.sandbox_switched_off) return std::nullopt;
  const auto flags =
      start.engine_flags.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  // Qt hands the engine the command line's flags (those after --webEngineArgs) only while
  // QTWEBENGINE_CHROMIUM_FLAGS is empty; the quiet start-up output fills it.
  if (flags.contains(no_sandbox) ||
      (flags.isEmpty() && start.arguments.mid(1).contains(no_sandbox))) {
    return std::nullopt;
  }
  return std::string(build_config::display_name) +
         " cannot start: its web engine does not run as root with its sandbox on. Start it as "
         "your own user, or, to run it as root anyway, without the sandbox: "
         "QTWEBENGINE_DISABLE_SANDBOX=1 " +
         build_config::product_name;
}

}  // namespace lumaquill::shell

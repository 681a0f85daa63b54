#pragma once

#include <QStringList>
#include <optional>
#include <string>

namespace lumaquill::shell {

// What decides whether the web engine agrees to start.
struct EngineStart {
  bool as_root = false;
  // QTWEBENGINE_DISABLE_SANDBOX is set (Qt's own switch, any value).
  bool sandbox_switched_off = false;
  // QTWEBENGINE_CHROMIUM_FLAGS as the user set it.
  QString engine_flags;
  // The command line, the program first.
  QStringList arguments;
};

// The start as this process sees it, once the start-up output is set up (quiet_engine_output adds
// to the engine's flags). Main thread.
EngineStart this_engine_start(const QStringList& arguments);

// The fatal line to print before exiting non-zero when the engine is sure to refuse the start,
// nullopt when it will start. The engine refuses to run as root with its sandbox on, and says so
// only in a line of its own log, which the quiet start-up output hides; it then ends the process
// before anything of LumaQuill's could say what happened or tidy up.
std::optional<std::string> engine_refusal(const EngineStart& start);

}  // namespace lumaquill::shell

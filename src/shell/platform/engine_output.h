#pragma once

namespace lumaquill::shell {

// Keeps the web engine's start-up and graphics diagnostics (GL, GPU process, init dumps, the
// notice that its sandbox is off) off the terminal, so a user sees LumaQuill's own lines. Leaves
// everything as it is when `verbose`.
// Flags the user set in QTWEBENGINE_CHROMIUM_FLAGS and rules in QT_LOGGING_RULES stay in force.
// Main thread, before the QApplication exists.
void quiet_engine_output(bool verbose);

}  // namespace lumaquill::shell

#pragma once

#include <QStringList>

namespace lumaquill {

// What the command line asks of a start. Unknown arguments are ignored, as before these flags.
struct LaunchOptions {
  // --background: start in the tray without showing the main window (how a login starts it); a
  // later start with it, while one runs, changes nothing on screen.
  bool background = false;
  // --verbose: keep the web engine's own diagnostics on the terminal.
  bool verbose = false;
};

// `arguments` as QCoreApplication::arguments() gives them: the program first.
LaunchOptions launch_options(const QStringList& arguments);

}  // namespace lumaquill

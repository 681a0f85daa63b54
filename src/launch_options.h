#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "result.h"

namespace lumaquill {

// What the command line asks of a start.
struct LaunchOptions {
  // --help (-h) and --version: print that to stdout and exit, before anything else is looked at.
  bool help = false;
  bool version = false;
  // --background: start in the tray without showing the main window (how a login starts it); a
  // later start with it, while one runs, changes nothing on screen.
  bool background = false;
  // --verbose: keep the web engine's own diagnostics on the terminal.
  bool verbose = false;
  // --add-word [TEXT]: show the words page with TEXT as the word to add. The argument after the
  // flag is TEXT unless it starts with "--"; without TEXT (nullopt) the desktop's selected or
  // copied text is used.
  struct AddWord {
    std::optional<QString> text;
  };
  std::optional<AddWord> add_word;
};

// `arguments` as the process got them: the program first. Besides LumaQuill's own options, Qt's
// (those QApplication takes out of the command line, such as -platform NAME or -style NAME, also
// written with two dashes) are let through, and so is everything after --webEngineArgs, which is
// the web engine's. Any other argument that starts with "-" is an error naming it; other words are
// ignored, as they always were.
Result<LaunchOptions> launch_options(const QStringList& arguments);

}  // namespace lumaquill

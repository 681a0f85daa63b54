#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lumaquill {

// What the command line asks of a start. Unknown arguments are ignored, as before these flags.
struct LaunchOptions {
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

// `arguments` as QCoreApplication::arguments() gives them: the program first.
LaunchOptions launch_options(const QStringList& arguments);

}  // namespace lumaquill

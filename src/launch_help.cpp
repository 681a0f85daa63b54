/*
 * Builds the texts printed for help, for the version and after command-line errors from
 * build_config names, so the product name and version are defined in one place.
 */
#include "launch_help.h"

#include "build_config.h"

namespace lumaquill {

std::string usage_line() {
  // Starting with std::string makes each + a string concatenation of the build_config pieces.
  return std::string("Usage: ") + build_config::product_name +
         " [--background] [--verbose] [--add-word [TEXT]] [--help] [--version]";
}

std::string help_text() {
  // Help begins with the same usage line an error prints, followed by the description and the
  // options.
  return usage_line() + "\n" + build_config::display_name +
         " keeps a vocabulary list and reminds you of its words. Only one instance runs per\n"
         "user; a later start hands its options to the running one and exits.\n"
         "\n"
         "  --background       start in the tray without showing the window\n"
         "  --verbose          keep the web engine's own diagnostics on the terminal\n"
         "  --add-word [TEXT]  show the words page with TEXT as the word to add; without TEXT,\n"
         "                     the text selected on the desktop, else the clipboard's\n"
         "  -h, --help         print this help and exit\n"
         "  --version          print the version and exit\n"
         "\n"
         "Qt's own options (such as -platform NAME) are understood too, and what follows\n"
         "--webEngineArgs is left to the web engine. `man " +
         build_config::product_name + "` says more.\n";
}

std::string version_line() {
  // The display name, a space and the version; the caller adds the newline.
  return std::string(build_config::display_name) + " " + build_config::version;
}

}  // namespace lumaquill

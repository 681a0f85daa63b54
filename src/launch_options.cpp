#include "launch_options.h"

namespace lumaquill {

LaunchOptions launch_options(const QStringList& arguments) {
  LaunchOptions options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--background")) options.background = true;
    if (arguments[i] == QLatin1String("--verbose")) options.verbose = true;
    if (arguments[i] == QLatin1String("--add-word")) {
      options.add_word = LaunchOptions::AddWord{};
      if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--"))) {
        options.add_word->text = arguments[++i];
      }
    }
  }
  return options;
}

}  // namespace lumaquill

#include "launch_options.h"

namespace lumaquill {

LaunchOptions launch_options(const QStringList& arguments) {
  LaunchOptions options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--background")) options.background = true;
    if (arguments[i] == QLatin1String("--verbose")) options.verbose = true;
  }
  return options;
}

}  // namespace lumaquill

#include "launch_options.h"

#include <QLatin1String>
#include <array>
#include <string>

namespace lumaquill {
namespace {

// Qt's own options as QApplication's constructor documents them (platform, X11 and widgets ones),
// named without their dashes: those that take the next argument (or "=VALUE"), then switches.
constexpr std::array<QLatin1String, 12> qt_options_with_value = {
    QLatin1String("platform"),   QLatin1String("platformpluginpath"),
    QLatin1String("platformtheme"), QLatin1String("plugin"),
    QLatin1String("qwindowgeometry"), QLatin1String("qwindowicon"),
    QLatin1String("qwindowtitle"), QLatin1String("session"),
    QLatin1String("display"),    QLatin1String("geometry"),
    QLatin1String("style"),      QLatin1String("stylesheet"),
};
constexpr std::array<QLatin1String, 3> qt_switches = {
    QLatin1String("reverse"), QLatin1String("widgetcount"),
    QLatin1String("qmljsdebugger"),
};

// Everything after it belongs to the web engine (Qt WebEngine's own separator).
constexpr QLatin1String engine_arguments("--webEngineArgs");

bool is_one_of(QStringView name, const auto& names) {
  for (const auto candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

// How many arguments a Qt option at `argument` takes, itself included; 0 when it is not one.
qsizetype qt_option_length(const QString& argument) {
  QStringView name(argument);
  name = name.mid(name.startsWith(QLatin1String("--")) ? 2 : 1);
  const auto equals = name.indexOf(u'=');
  if (equals >= 0) {
    const auto bare = name.left(equals);
    return is_one_of(bare, qt_options_with_value) || is_one_of(bare, qt_switches) ? 1 : 0;
  }
  if (is_one_of(name, qt_options_with_value)) return 2;
  return is_one_of(name, qt_switches) ? 1 : 0;
}

}  // namespace

Result<LaunchOptions> launch_options(const QStringList& arguments) {
  LaunchOptions options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == engine_arguments) break;
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      options.help = true;
    } else if (argument == QLatin1String("--version")) {
      options.version = true;
    } else if (argument == QLatin1String("--background")) {
      options.background = true;
    } else if (argument == QLatin1String("--verbose")) {
      options.verbose = true;
    } else if (argument == QLatin1String("--add-word")) {
      options.add_word = LaunchOptions::AddWord{};
      if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--"))) {
        options.add_word->text = arguments[++i];
      }
    } else if (argument.startsWith(u'-') && argument.size() > 1) {
      const auto length = qt_option_length(argument);
      if (length == 0) return Error{"unknown option " + argument.toStdString()};
      i += length - 1;
    }
  }
  return options;
}

}  // namespace lumaquill

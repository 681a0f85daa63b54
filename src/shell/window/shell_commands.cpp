/*
 * Decides which window may run which shell operation, and runs it. run_shell_command checks the
 * caller's label against the capability table and parses the arguments as a JSON object. It then
 * dispatches by name to the ShellCommandTarget and answers JSON text: a label array, a quoted
 * path, or null. Arguments for window:create are checked and resolved here before the target sees
 * them.
 */
#include "shell/window/shell_commands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <optional>

#include "shell/page/app_origin.h"
#include "shell/platform/url_opener.h"

namespace lumaquill::shell {

namespace {

// Only the labels "main" and "about" are ever granted a command; see shell_command_allowed.
enum class Callers { main_and_about, main_only, about_only };

struct Capability {
  const char* command;
  Callers callers;
};

// Which window may call which shell operation.
constexpr std::array<Capability, 7> capabilities{{
    {"window:list", Callers::main_and_about},
    {"window:focus", Callers::main_only},
    {"window:create", Callers::main_only},
    {"window:close", Callers::about_only},
    {"opener:open_url", Callers::main_only},
    {"dialog:choose_folder", Callers::main_only},
    {"notification:notify", Callers::main_only},
}};

// The search is linear, exact and case-sensitive. nullptr marks a name outside the table.
const Capability* find_capability(const QString& name) {
  for (const auto& capability : capabilities) {
    if (name == QLatin1String(capability.command)) return &capability;
  }
  return nullptr;
}

Error error_text(const QString& text) { return Error{text.toStdString()}; }

// A missing key or a non-string value gives nullopt, while an empty string still counts as a
// value.
std::optional<QString> string_member(const QJsonObject& args, const char* key) {
  const auto value = args.value(QLatin1String(key));
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

// The label must be a non-empty string, and the url must be a string that resolves onto the app's
// origin. Title, size, resizable and center fall back to defaults when absent.
Result<WindowOptions> window_options_from(const QJsonObject& args) {
  WindowOptions options;
  const auto label = string_member(args, "label");
  const auto url = string_member(args, "url");
  if (!label || label->isEmpty()) return error_text(QStringLiteral("window:create needs a label"));
  if (!url) return error_text(QStringLiteral("window:create needs a url"));
  options.label = *label;
  options.url = resolve_app_url(*url);
  if (!is_app_origin(options.url))
    return error_text(QStringLiteral("window url not allowed: ") + *url);
  options.title = string_member(args, "title").value_or(QString());
  const auto size_member = [&args](const char* key, int fallback) {
    const auto value = args.value(QLatin1String(key));
    // A width of 1024 is kept, while 0, a missing key or the string "640" all give the fallback.
    return value.isDouble() && value.toDouble() >= 1 ? value.toInt(fallback) : fallback;
  };
  options.width = size_member("width", options.width);
  options.height = size_member("height", options.height);
  options.resizable = args.value(QLatin1String("resizable")).toBool(true);
  options.center = args.value(QLatin1String("center")).toBool(false);
  return options;
}

// Qt writes no bare JSON value, so a text is written as the one element of an array.
std::string json_text(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  // The text Docs becomes ["Docs"]. Dropping the first and last bytes leaves "Docs" with its
  // quotes and escapes.
  return array.mid(1, array.size() - 2).toStdString();
}

Result<std::string> done(Result<void> outcome) {
  if (!outcome) return outcome.error();
  // A success with no value answers the JSON literal null, and a failure passes the target's error
  // on.
  return std::string("null");
}

}  // namespace

bool is_shell_command(const QString& name) { return find_capability(name) != nullptr; }

bool shell_command_allowed(const QString& caller_label, const QString& name) {
  const Capability* capability = find_capability(name);
  if (capability == nullptr) return false;
  const bool main = caller_label == QLatin1String("main");
  const bool about = caller_label == QLatin1String("about");
  switch (capability->callers) {
    case Callers::main_and_about:
      return main || about;
    case Callers::main_only:
      return main;
    case Callers::about_only:
      return about;
  }
  // Reached only for a Callers value outside the enum.
  return false;
}

Result<std::string> run_shell_command(ShellCommandTarget& target, const QString& caller_label,
                                      const QString& name, const QString& args_json) {
  // The permission is checked before parsing, so a refused call touches neither the arguments nor
  // the target.
  if (!shell_command_allowed(caller_label, name)) {
    return error_text(name + QStringLiteral(" not allowed for window ") + caller_label);
  }
  const QJsonDocument document = QJsonDocument::fromJson(args_json.toUtf8());
  // Empty or blank arguments count as an empty object, because fromJson fails and object() of that
  // document is empty. Text such as "[1]", or malformed text, is refused.
  if (!document.isObject() && !args_json.trimmed().isEmpty()) {
    return error_text(name + QStringLiteral(": arguments must be a JSON object"));
  }
  const QJsonObject args = document.object();

  if (name == QLatin1String("window:list")) {
    const QJsonArray labels = QJsonArray::fromStringList(target.window_labels());
    return QJsonDocument(labels).toJson(QJsonDocument::Compact).toStdString();
  }
  if (name == QLatin1String("window:focus")) {
    const auto label = string_member(args, "label");
    if (!label) return error_text(QStringLiteral("window:focus needs a label"));
    return done(target.focus_window(*label));
  }
  if (name == QLatin1String("window:create")) {
    auto options = window_options_from(args);
    if (!options) return options.error();
    return done(target.create_window(*options));
  }
  if (name == QLatin1String("window:close")) {
    // Closes the caller's own window. The arguments are ignored, and the table lets only "about"
    // get here.
    target.close_window(caller_label);
    return std::string("null");
  }
  if (name == QLatin1String("opener:open_url")) {
    const auto url = string_member(args, "url");
    if (!url) return error_text(QStringLiteral("opener:open_url needs a url"));
    // The URL is parsed strictly, and is_openable_url then decides whether it is passed to the
    // target.
    const QUrl external(*url, QUrl::StrictMode);
    if (!is_openable_url(external)) return error_text(QStringLiteral("url not allowed: ") + *url);
    return done(target.open_url(external));
  }
  if (name == QLatin1String("dialog:choose_folder")) {
    const auto title = string_member(args, "title");
    if (!title) return error_text(QStringLiteral("dialog:choose_folder needs a title"));
    const auto chosen =
        target.choose_folder(*title, string_member(args, "start").value_or(QString()));
    // A chosen folder is answered as a JSON string, and a cancelled dialog as null.
    return chosen ? json_text(*chosen) : std::string("null");
  }
  // notification:notify, the last entry of the table.
  target.notify(string_member(args, "title").value_or(QString()),
                string_member(args, "body").value_or(QString()));
  return std::string("null");
}

}  // namespace lumaquill::shell

/*
 * Manages the per-user XDG autostart desktop file. autostart_dir picks the folder from environment
 * values, and launcher_command builds the Exec command: the bare program name for an installed
 * copy found first on PATH, otherwise an escaped absolute path. AutostartEntry holds folder, id
 * and launcher. set_enabled first refuses any file at the path that lacks the ownership line, then
 * either writes through a temporary file renamed into place or removes the file. enabled() looks
 * only at the file: present and without a Hidden=true line.
 */
#include "autostart/autostart_entry.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace lumaquill::autostart {

namespace fs = std::filesystem;

namespace {

// The line that tells LumaQuill's own entries from anyone else's.
constexpr std::string_view ownership_mark = "X-LumaQuill-Autostart=true";
constexpr std::string_view hidden_line = "Hidden=true";

// An empty or relative value is treated like an unset one, so the next fallback is tried.
bool is_absolute_dir_value(const char* value) { return value != nullptr && value[0] == '/'; }

bool has_control_character(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x20 and DEL, e.g. a newline in "/opt/a\nb", cannot be carried on an Exec line.
    if (byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

// Characters that make the desktop entry rules ask for a quoted argument.
bool needs_quoting(std::string_view argument) {
  // "/opt/my app/lq" has a space and gets quoted; "/usr/bin/lq" passes through as it is.
  return argument.find_first_of(" \t\"'\\><~|&;$*?#()`") != std::string_view::npos;
}

// One Exec argument: quoted when needed (inside quotes ", `, $ and \ take a backslash), % doubled
// so it is no field code, and every backslash doubled once more for the string value itself.
std::string exec_argument(std::string_view argument) {
  std::string quoted;
  if (needs_quoting(argument)) {
    quoted += '"';
    for (const char c : argument) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  } else {
    quoted = argument;
  }
  // Second pass over the quoted text: /opt/a b\c becomes "/opt/a b\\c" after quoting and "/opt/a
  // b\\\\c" here; /x/100% is not quoted and becomes /x/100%%.
  std::string escaped;
  for (const char c : quoted) {
    if (c == '%') escaped += '%';
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The first `name` on a PATH-style list of folders, or empty.
fs::path find_on_path(std::string_view path_env, std::string_view name) {
  std::size_t start = 0;
  // `<=` lets the last segment after the final colon be checked; min() turns npos into the end.
  // For "/usr/bin:/bin", /usr/bin is tried, then /bin, then start passes the size.
  while (start <= path_env.size()) {
    const auto end = std::min(path_env.find(':', start), path_env.size());
    const auto dir = path_env.substr(start, end - start);
    // Empty segments ("a::b", a leading or trailing colon) are skipped rather than read as the
    // current folder.
    if (!dir.empty()) {
      const fs::path candidate = fs::path(dir) / name;
      std::error_code error;
      if (fs::is_regular_file(candidate, error)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

bool has_line(const fs::path& file, std::string_view wanted) {
  // An unopenable file yields no lines and so false: enabled() then counts it as not hidden, and
  // check_not_foreign as unmarked.
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // Tolerates CRLF endings, but the rest must match exactly, so "Hidden=true " with a trailing
    // space does not count.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == wanted) return true;
  }
  return false;
}

Error file_error(std::string_view what, const fs::path& file, const std::string& reason) {
  return Error{std::string(what) + " " + file.string() + ": " + reason};
}

}  // namespace

fs::path autostart_dir(const char* xdg_config_home, const char* home) {
  if (is_absolute_dir_value(xdg_config_home)) return fs::path(xdg_config_home) / "autostart";
  if (is_absolute_dir_value(home)) return fs::path(home) / ".config" / "autostart";
  return {};
}

Result<std::string> launcher_command(const fs::path& binary, std::string_view app_id,
                                     std::string_view program_name, std::string_view path_env) {
  // lexically_normal drops "." and ".." segments as text, without touching the file system.
  const auto absolute = binary.lexically_normal().string();
  if (binary.is_relative() || has_control_character(absolute)) {
    return Error{"the program's path cannot be written into an autostart entry: " + absolute};
  }
  // For /usr/bin/lumaquill this is /usr/share/applications/<app_id>.desktop.
  const fs::path installed_entry = binary.parent_path().parent_path() / "share" / "applications" /
                                   (std::string(app_id) + ".desktop");
  std::error_code error;
  const fs::path on_path = find_on_path(path_env, program_name);
  // All three must hold; with error_code overloads a failed check reads as false, so any doubt
  // falls back to the absolute path.
  if (fs::is_regular_file(installed_entry, error) && !on_path.empty() &&
      fs::equivalent(on_path, binary, error)) {
    return std::string(program_name);
  }
  return exec_argument(absolute);
}

AutostartEntry::AutostartEntry(fs::path dir, std::string app_id, Result<std::string> launcher)
    : dir_(std::move(dir)), app_id_(std::move(app_id)), launcher_(std::move(launcher)) {}

fs::path AutostartEntry::file() const { return dir_ / (app_id_ + ".desktop"); }

bool AutostartEntry::enabled() const {
  std::error_code error;
  // symlink_status makes a dangling symlink count as present.
  if (!fs::exists(fs::symlink_status(file(), error))) return false;
  return !has_line(file(), hidden_line);
}

Result<void> AutostartEntry::set_enabled(bool enabled) const {
  if (dir_.empty())
    return Error{"no folder for autostart entries: neither XDG_CONFIG_HOME nor HOME is set"};
  // Run before either action, so neither writing nor removing ever touches a file someone else put
  // there.
  if (auto ours = check_not_foreign(); !ours) return ours;
  return enabled ? write() : remove();
}

std::string AutostartEntry::entry_text() const {
  std::ostringstream text;
  text << "[Desktop Entry]\n"
       << "Type=Application\n"
       << "Name=LumaQuill\n"
       << "Comment=Vocabulary reminders in the tray\n"
       << "Exec=" << *launcher_ << " --background\n"
       << "Icon=" << app_id_ << "\n"
       << "Terminal=false\n"
       << "X-GNOME-Autostart-enabled=true\n"
       << ownership_mark << "\n";
  return text.str();
}

Result<void> AutostartEntry::check_not_foreign() const {
  std::error_code error;
  const auto status = fs::symlink_status(file(), error);
  if (!fs::exists(status)) return {};
  // A symlink or any non-regular file at the path counts as foreign, even if its target carries
  // the mark.
  if (fs::is_regular_file(status) && has_line(file(), ownership_mark)) return {};
  return Error{"the autostart entry " + file().string() +
               " was not written by LumaQuill and is left as it is; remove it by hand to let "
               "LumaQuill manage starting at login"};
}

Result<void> AutostartEntry::write() const {
  // A bad launcher fails before the folder is created or anything is written.
  if (!launcher_) return launcher_.error();
  std::error_code error;
  fs::create_directories(dir_, error);
  if (error) return file_error("could not create the autostart folder", dir_, error.message());

  // Written beside the entry and renamed over it, so a half-written entry is never read at login.
  const fs::path temporary = file().string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    const auto text = entry_text();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed before testing the stream, so a failed final flush also shows as a write failure.
    out.close();
    if (!out) {
      fs::remove(temporary, error);
      return file_error("could not write the autostart entry", file(), "write failed");
    }
  }
  fs::rename(temporary, file(), error);
  if (error) {
    // Kept before remove() reuses `error`, so the reported reason is the rename's.
    const auto reason = error.message();
    fs::remove(temporary, error);
    return file_error("could not write the autostart entry", file(), reason);
  }
  return {};
}

Result<void> AutostartEntry::remove() const {
  std::error_code error;
  // Removing an absent file sets no error, so switching off an entry that is already off succeeds.
  fs::remove(file(), error);
  if (error) return file_error("could not remove the autostart entry", file(), error.message());
  return {};
}

}  // namespace lumaquill::autostart

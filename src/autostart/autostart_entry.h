#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "result.h"

namespace lumaquill::autostart {

// The folder of per-user XDG autostart entries: $XDG_CONFIG_HOME/autostart, or
// $HOME/.config/autostart when XDG_CONFIG_HOME is unset, empty or relative (the XDG rules ignore a
// relative one). Empty when neither gives an absolute folder. Pass the variables' values (null
// when unset).
std::filesystem::path autostart_dir(const char* xdg_config_home, const char* home);

// The command line that starts this program: the bare name `program_name` when `binary` is an
// installed copy (its prefix holds the installed desktop entry `app_id`.desktop and the first
// `program_name` on `path_env` is this very file), as the menu entry starts it; otherwise the
// binary's absolute path, quoted where the desktop entry rules ask for it. Fails for paths that
// an Exec line cannot carry (control characters).
Result<std::string> launcher_command(const std::filesystem::path& binary, std::string_view app_id,
                                     std::string_view program_name, std::string_view path_env);

// The per-user autostart entry of LumaQuill, `<dir>/<app id>.desktop`. The state is the file
// itself: the switch is on while a file that the desktop would act on is there, so a file removed
// by hand reads as off.
//
// LumaQuill marks the entries it writes. A file at that path without the mark was put there by
// someone else: it is never overwritten or removed; enabling or disabling fails with an error that
// says so and leaves the file as it was.
//
// Touches only the file system; any thread, but calls are not serialised against each other.
class AutostartEntry {
 public:
  // `launcher` is the Exec command without arguments (see launcher_command); when it is an error,
  // enabling fails with it.
  AutostartEntry(std::filesystem::path dir, std::string app_id, Result<std::string> launcher);

  std::filesystem::path file() const;

  // Whether an entry is there and not hidden (Hidden=true switches an entry off in XDG
  // autostart). A file that cannot be read counts as there.
  bool enabled() const;

  // Writes the entry (replacing an earlier one of ours, so a moved program is found again) or
  // removes it. Fails with a text naming the file: unwritable folder, a foreign file.
  Result<void> set_enabled(bool enabled) const;

  // The entry's text as written: Exec is the launcher with --background. Needs a launcher.
  std::string entry_text() const;

 private:
  Result<void> write() const;
  Result<void> remove() const;
  // Fails when something that LumaQuill did not write sits at the entry's path.
  Result<void> check_not_foreign() const;

  std::filesystem::path dir_;
  std::string app_id_;
  Result<std::string> launcher_;
};

}  // namespace lumaquill::autostart

#pragma once

#include <string>

namespace lumaquill {

// What `lumaquill --help` and `--version` print, and the usage line that follows a command-line
// error. They name the options of LaunchOptions; the manual page (packaging/lumaquill.1) says the
// same at length.
std::string usage_line();
std::string help_text();
std::string version_line();

}  // namespace lumaquill

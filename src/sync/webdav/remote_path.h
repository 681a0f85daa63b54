#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace lumaquill::sync::webdav {

// The parts of a path relative to the target's root ("LumaQuill/devices/x" → three parts).
// Refused: an absolute path, and an empty, "." or ".." part, or one holding a NUL. An empty
// path is the root itself (no parts) only when `allow_root`.
Result<std::vector<std::string>> split_remote_path(std::string_view path, bool allow_root);

// True when `part` may name a file or folder inside the target: not empty, ".", "..", and holds
// neither '/' nor NUL.
bool is_safe_part(std::string_view part);

std::string join_remote_path(const std::vector<std::string>& parts);

}  // namespace lumaquill::sync::webdav

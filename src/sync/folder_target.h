#pragma once

#include <filesystem>
#include <memory>

#include "result.h"
#include "sync/target.h"

namespace lumaquill::sync {

// A target in a local folder that a sync engine (Syncthing, a cloud client) keeps in step. Every
// path is checked as target.h says, and a symbolic link met on the way is never followed out of
// the folder: listing skips links, reads and writes refuse them. Fails when the folder is missing
// or not a folder.
Result<std::unique_ptr<Target>> open_folder_target(const std::filesystem::path& folder);

// True when the relative path has no empty, "." or ".." part and is not absolute.
bool is_safe_relative_path(std::string_view path);

}  // namespace lumaquill::sync

/*
 * Checks and converts relative sync paths. split_remote_path cuts a path at each '/' and refuses
 * the whole path if any piece fails is_safe_part. join_remote_path puts the parts back together
 * with single slashes.
 */
#include "sync/webdav/remote_path.h"

namespace lumaquill::sync::webdav {

bool is_safe_part(std::string_view part) {
  return !part.empty() && part != "." && part != ".." &&
         part.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

Result<std::vector<std::string>> split_remote_path(std::string_view path, bool allow_root) {
  std::vector<std::string> parts;
  if (path.empty()) {
    if (allow_root) return parts;
    return Error{"a sync file needs a name"};
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    // When no '/' is left, end is npos and substr takes the rest of the path. A leading, trailing
    // or doubled '/' gives an empty part, which is refused.
    const std::string_view part = path.substr(start, end - start);
    if (!is_safe_part(part)) {
      return Error{"the sync path \"" + std::string(path) + "\" leaves the sync folder"};
    }
    parts.emplace_back(part);
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string join_remote_path(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return joined;
}

}  // namespace lumaquill::sync::webdav

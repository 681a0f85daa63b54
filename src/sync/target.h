#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace lumaquill::sync {

// One file on a sync target, named by its path relative to the target's root with '/' between
// parts ("LumaQuill/devices/<id>/00000001.lqc").
struct RemoteFile {
  std::string path;
  std::uint64_t size = 0;
};

// Where change files are exchanged: a folder kept in step by a sync engine, or a WebDAV
// collection. Paths are relative to the target's root; an implementation refuses any path that
// is absolute or has an empty, "." or ".." part, so nothing read from the target can name a
// place outside it. Calls block; errors are texts fit to show the user (never a password).
class Target {
 public:
  virtual ~Target() = default;

  // Every regular file at any depth under `dir`; a missing `dir` is an empty list.
  virtual Result<std::vector<RemoteFile>> list(std::string_view dir) = 0;

  // The file's bytes; refused when it is larger than `max_bytes` (without reading it all).
  virtual Result<std::string> read(std::string_view path, std::uint64_t max_bytes) = 0;

  // Writes the whole file under a temporary name beside it and renames it into place, creating
  // missing folders, so a reader never sees half of it. Replaces an existing file.
  virtual Result<void> write_atomically(std::string_view path, std::string_view bytes) = 0;
};

}  // namespace lumaquill::sync

#pragma once

#include <filesystem>

namespace lumaquill::testing {

// A fresh directory under the system temporary folder, removed with everything in it on
// destruction.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace lumaquill::testing

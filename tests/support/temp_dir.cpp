/*
 * Creates a uniquely named directory with mkdtemp and removes it recursively on destruction.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace lumaquill::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumaquill-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place in the string's buffer.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace lumaquill::testing

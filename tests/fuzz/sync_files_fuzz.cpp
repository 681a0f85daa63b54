// What another computer (or a hostile server) may leave on a sync target: format.json and change
// files, read as this program reads them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sync/change_file.h"
#include "sync/format_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumaquill::sync;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)read_target_format(bytes);
  // Every file that reads reads back the same from its own writing: nothing is half-understood.
  if (auto file = read_change_file(bytes, std::nullopt)) {
    auto again = read_change_file(write_change_file(*file, std::nullopt), std::nullopt);
    if (!again || !(*again == *file)) std::abort();
    // The device id becomes part of a path: it must be plain hex.
    if (!is_identity(file->device)) std::abort();
  }
  // The same bytes as a sealed file never open under a key they were not sealed with.
  Key key;
  if (read_change_file(bytes, key)) std::abort();
  return 0;
}

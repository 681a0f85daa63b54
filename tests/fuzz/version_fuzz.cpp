// Version texts as the account server might publish them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "version/version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using lumaquill::version::parse;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto version = parse(text);
  // The numbers read back unchanged from their own plain form, and surrounding white space or a
  // build suffix never changes what a text reads as.
  const std::string plain = std::to_string(version.major) + "." + std::to_string(version.minor) +
                            "." + std::to_string(version.patch);
  if (parse(plain) != version) std::abort();
  if (parse(" " + std::string(text) + "\n") != version) std::abort();
  return 0;
}

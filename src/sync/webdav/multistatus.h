#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace lumaquill::sync::webdav {

// One resource of a PROPFIND answer, as the server described it.
struct ListedResource {
  std::string href;  // as sent: a full URL or an absolute path, percent-encoded
  bool is_collection = false;
  std::uint64_t size = 0;  // getcontentlength, 0 when the server gave none
};

// The resources of a 207 Multi-Status body. Resources whose properties came without a 200 status
// are left out. Refused: anything that is not well-formed XML, a document type declaration (no
// entities are expanded), and a length that is not a plain number.
Result<std::vector<ListedResource>> parse_multistatus(std::string_view xml);

}  // namespace lumaquill::sync::webdav

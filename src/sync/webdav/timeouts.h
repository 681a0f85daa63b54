#pragma once

#include <chrono>

namespace lumaquill::sync::webdav {

// How long a WebDAV server may take before a request counts as failed: a dead server or network
// never pins a sync for good.
struct Timeouts {
  std::chrono::milliseconds connect{15'000};
  // The whole of one request, a change file's upload or download included.
  std::chrono::milliseconds transfer{300'000};
};

}  // namespace lumaquill::sync::webdav

#pragma once

#include <string>
#include <string_view>

namespace lumaquill::api {

// A response body read as text: valid UTF-8 passes unchanged, every byte that does not start a
// valid sequence becomes U+FFFD. Error bodies travel to the UI inside JSON, which must be UTF-8.
std::string body_as_text(std::string_view bytes);

}  // namespace lumaquill::api

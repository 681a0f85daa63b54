// The account server's answers: bodies as the server might send them, to each decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "api/api_client.h"
#include "api/strict_json.h"
#include "api/wire_format.h"
#include "text/utf8.h"

namespace {

using namespace lumaquill::api;

// Whatever reaches the UI travels inside JSON, so it must always be writable as JSON.
void must_be_writable(const std::string& text) {
  if (nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict).empty())
    std::abort();
}

}  // namespace

// The first byte picks the decoder, the rest is the body; one decoder per run keeps runs fast.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 7) {
    case 0:
      if (const auto parsed = parse_strict_json(body)) must_be_writable(parsed->dump());
      break;
    case 1:
      if (const auto signed_in = decode_sign_in(body)) {
        must_be_writable(signed_in->access_token);
        must_be_writable(signed_in->refresh_token);
      } else {
        must_be_writable(signed_in.error().text());
      }
      break;
    case 2:
      if (const auto token = decode_refresh(body)) must_be_writable(*token);
      break;
    case 3:
      if (const auto me = decode_me(body)) {
        must_be_writable(me->user.id.dump());
        must_be_writable(me->user.email);
        must_be_writable(me->user.role);
      }
      break;
    case 4:
      if (const auto configs = decode_app_configs(body)) must_be_writable(to_json(*configs).dump());
      break;
    case 5:
      if (const auto message = parse_message(body)) must_be_writable(*message);
      break;
    default:
      must_be_writable(lumaquill::text::repaired_utf8(body));
      break;
  }
  return 0;
}

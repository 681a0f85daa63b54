#pragma once

#include <string>
#include <string_view>

#include "api/api_client.h"

namespace lumaquill::api {

// Request bodies: compact JSON, members in the order the server documents.
std::string sign_in_body(const std::string& email, const std::string& password);
std::string refresh_body(const std::string& refresh_token);

// Success bodies: the envelope {"success": bool, "message"?: string|null, "data"?: T|null} with its
// record. A body that is not exactly that shape fails with "error decoding response body"; an
// envelope without data (absent or null) with "missing data".
ApiResult<SignInData> decode_sign_in(std::string_view body);
ApiResult<std::string> decode_refresh(std::string_view body);  // the access token
ApiResult<MeData> decode_me(std::string_view body);
ApiResult<AppConfigs> decode_app_configs(std::string_view body);

}  // namespace lumaquill::api

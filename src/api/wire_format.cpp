/*
 * Builds compact JSON request bodies and decodes the server's success envelope into typed records.
 * Each decode_* function hands the body and a record reader to decode_envelope, which parses
 * strictly, checks the envelope members and then gives the "data" object to the reader. Every
 * shape problem comes out as one of two fixed error texts. parse_message is separate and lenient:
 * it only pulls a string "message" out of any object body.
 */
#include "api/wire_format.h"

#include <functional>
#include <optional>

#include "api/strict_json.h"

namespace lumaquill::api {
namespace {

using nlohmann::json;

// The two texts callers can tell apart: "missing data" only when data is absent or null, the other
// for every other bad shape.
constexpr const char* undecodable_body = "error decoding response body";
constexpr const char* missing_data = "missing data";

// Returns a pointer into `object`, valid only while it lives; every caller hands it a value
// already known to be an object.
const json* find_member(const json& object, const char* name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

// Required members: present and of exactly this JSON type (null is another type).
std::optional<std::string> required_string(const json& object, const char* name) {
  const json* member = find_member(object, name);
  if (member == nullptr || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

// Same rule as required_string: "success": null or "success": 1 counts as missing.
std::optional<bool> required_bool(const json& object, const char* name) {
  const json* member = find_member(object, name);
  if (member == nullptr || !member->is_boolean()) return std::nullopt;
  return member->get<bool>();
}

template <typename Record>
using RecordReader = std::function<std::optional<Record>(const json&)>;

template <typename Record>
ApiResult<Record> decode_envelope(std::string_view body, const RecordReader<Record>& read_record) {
  // The strict parse also rejects {"success":true,"success":false}, which plain nlohmann/json
  // would accept.
  const std::optional<json> envelope = parse_strict_json(body);
  if (!envelope || !envelope->is_object()) return ApiError::decode(undecodable_body);
  // "success" must be there and be a boolean, but its value changes nothing.
  if (!required_bool(*envelope, "success")) return ApiError::decode(undecodable_body);
  // Optional member: absent, null or a string passes; "message": 5 fails the whole body.
  if (const json* message = find_member(*envelope, "message");
      message != nullptr && !message->is_string() && !message->is_null()) {
    return ApiError::decode(undecodable_body);
  }
  const json* data = find_member(*envelope, "data");
  // Absent or null data is "missing data"; "data": [] or "data": "x" is undecodable instead.
  if (data == nullptr || data->is_null()) return ApiError::decode(missing_data);
  if (!data->is_object()) return ApiError::decode(undecodable_body);
  std::optional<Record> record = read_record(*data);
  if (!record) return ApiError::decode(undecodable_body);
  return std::move(*record);
}

std::optional<SignInData> read_sign_in(const json& data) {
  auto access_token = required_string(data, "accessToken");
  auto refresh_token = required_string(data, "refreshToken");
  if (!access_token || !refresh_token) return std::nullopt;
  return SignInData{std::move(*access_token), std::move(*refresh_token)};
}

std::optional<std::string> read_refresh(const json& data) {
  return required_string(data, "accessToken");
}

// "id" is copied as raw JSON of any type, only its presence is required; "isEmailVerified" may be
// absent (false) but fails the record when present and not a boolean.
std::optional<MeData> read_me(const json& data) {
  const json* user = find_member(data, "user");
  if (user == nullptr || !user->is_object()) return std::nullopt;
  const json* id = find_member(*user, "id");
  auto email = required_string(*user, "email");
  auto role = required_string(*user, "role");
  if (id == nullptr || !email || !role) return std::nullopt;
  bool is_email_verified = false;
  if (const json* verified = find_member(*user, "isEmailVerified"); verified != nullptr) {
    if (!verified->is_boolean()) return std::nullopt;
    is_email_verified = verified->get<bool>();
  }
  return MeData{MeUserData{*id, std::move(*email), std::move(*role), is_email_verified}};
}

// Both members are required; the record fails if either is absent or of the wrong type.
std::optional<AppConfigs> read_app_configs(const json& data) {
  auto latest_version = required_string(data, "latestVersion");
  const auto show_notification = required_bool(data, "showNotification");
  if (!latest_version || !show_notification) return std::nullopt;
  return AppConfigs{std::move(*latest_version), *show_notification};
}

// Texts from the UI arrive through JSON and are valid UTF-8; should one not be, its bad bytes are
// replaced rather than letting the writer throw.
std::string compact(const nlohmann::ordered_json& body) {
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string sign_in_body(const std::string& email, const std::string& password) {
  return compact({{"email", email}, {"password", password}});
}

std::string refresh_body(const std::string& refresh_token) {
  return compact({{"refreshToken", refresh_token}});
}

ApiResult<SignInData> decode_sign_in(std::string_view body) {
  return decode_envelope<SignInData>(body, read_sign_in);
}

ApiResult<std::string> decode_refresh(std::string_view body) {
  return decode_envelope<std::string>(body, read_refresh);
}

ApiResult<MeData> decode_me(std::string_view body) {
  return decode_envelope<MeData>(body, read_me);
}

ApiResult<AppConfigs> decode_app_configs(std::string_view body) {
  return decode_envelope<AppConfigs>(body, read_app_configs);
}

// Ordered so latestVersion is always written before showNotification.
nlohmann::ordered_json to_json(const AppConfigs& configs) {
  return nlohmann::ordered_json{{"latestVersion", configs.latest_version},
                                {"showNotification", configs.show_notification}};
}

std::optional<std::string> parse_message(std::string_view body) {
  // Plain parse: no duplicate-member check and no envelope rules, unlike the decoders above.
  const json value = json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!value.is_object()) return std::nullopt;  // a failed parse is "discarded", not an object
  const json* message = find_member(value, "message");
  if (message == nullptr || !message->is_string()) return std::nullopt;
  return message->get<std::string>();
}

}  // namespace lumaquill::api

/*
 * Implements the account server calls. Each method builds one HttpRequest against the base URL,
 * sends it through the shared pool with exchange, and maps the outcome to an ApiResult. A failure
 * before the response head is complete becomes a network error. A 2xx status is decoded by the
 * matching wire-format decoder, unless the body was cut short, which gives a decode error. Other
 * statuses become server errors carrying the body as repaired UTF-8 text. Sign-in, refresh and me
 * differ only in which statuses they turn into Unauthorized or into the server's own message.
 */
#include "api/api_client.h"

#include <utility>

#include "api/http_pool.h"
#include "api/wire_format.h"
#include "build_config.h"
#include "text/utf8.h"

namespace lumaquill::api {
namespace {

constexpr const char* json_content_type = "Content-Type: application/json";

bool is_success(std::uint16_t status) { return status >= 200 && status <= 299; }

// Only a transfer that failed before the response head was complete reaches the error branch. Its
// description is kept in a network error, whose text never shows it.
ApiResult<HttpResponse> exchange(const HttpPool& pool, const HttpRequest& request) {
  auto response = pool.send(request);
  if (!response) return ApiError::network(response.error());
  return std::move(response).value();
}

// A success body that arrived truncated is never handed to the decoder, so partial JSON cannot
// reach decode. The transfer failure is reported as a decode error instead.
template <typename Record>
ApiResult<Record> decode_success(const HttpResponse& response,
                                 ApiResult<Record> (*decode)(std::string_view)) {
  if (response.body_failure) return ApiError::decode(*response.body_failure);
  return decode(response.body);
}

// The error body as text, or the empty text when it could not be read in full.
std::string error_text(const HttpResponse& response) {
  return response.body_failure ? std::string() : text::repaired_utf8(response.body);
}

ApiError server_error(const HttpResponse& response) {
  return ApiError::server(response.status, error_text(response));
}

}  // namespace

ApiClient::ApiClient(std::shared_ptr<HttpPool> pool, std::string base_url)
    : pool_(std::move(pool)), base_url_(std::move(base_url)) {}

Result<ApiClient> ApiClient::create() { return create(build_config::api_base_url); }

Result<ApiClient> ApiClient::create(std::string base_url) {
  // Each client built by create gets its own pool, and copies of that client share it through
  // pool_.
  auto pool = HttpPool::create();
  if (!pool) return pool.error();
  return ApiClient(std::move(pool).value(), std::move(base_url));
}

ApiResult<SignInData> ApiClient::sign_in(const std::string& email,
                                         const std::string& password) const {
  const auto response = exchange(*pool_, {HttpRequest::Method::post,
                                          base_url_ + "/users/sign-in",
                                          {json_content_type},
                                          sign_in_body(email, password)});
  if (!response) return response.error();
  if (is_success(response->status)) return decode_success(*response, &decode_sign_in);
  // Rejected credentials come back here too (401 with the server's message).
  std::string text = error_text(*response);
  // The server's JSON "message" string is preferred, with the whole repaired text as the fallback.
  // For example, a 401 with {"message":"bad password"} yields SERVER_ERROR_401: bad password.
  std::optional<std::string> message = parse_message(text);
  return ApiError::server(response->status, message ? std::move(*message) : std::move(text));
}

ApiResult<std::string> ApiClient::refresh(const std::string& refresh_token) const {
  const auto response = exchange(*pool_, {HttpRequest::Method::post,
                                          base_url_ + "/users/refresh-token",
                                          {json_content_type},
                                          refresh_body(refresh_token)});
  if (!response) return response.error();
  // A 401 here means the refresh token was rejected, so it is reported as Unauthorized and its
  // body is dropped.
  if (response->status == 401) return ApiError::unauthorized();
  if (is_success(response->status)) return decode_success(*response, &decode_refresh);
  return server_error(*response);
}

ApiResult<MeData> ApiClient::me(const std::string& access_token) const {
  const auto response = exchange(*pool_, {HttpRequest::Method::get,
                                          base_url_ + "/users/me",
                                          {"Authorization: Bearer " + access_token},
                                          {}});
  if (!response) return response.error();
  if (is_success(response->status)) return decode_success(*response, &decode_me);
  // Both 401 and 404 map to Unauthorized, so an account the server cannot find is handled like a
  // rejected token.
  if (response->status == 401 || response->status == 404) return ApiError::unauthorized();
  return server_error(*response);
}

ApiResult<AppConfigs> ApiClient::app_configs() const {
  // This request sends no headers and no access token.
  const auto response =
      exchange(*pool_, {HttpRequest::Method::get, base_url_ + "/app-configs", {}, {}});
  if (!response) return response.error();
  if (is_success(response->status)) return decode_success(*response, &decode_app_configs);
  return server_error(*response);
}

}  // namespace lumaquill::api

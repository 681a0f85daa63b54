#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "result.h"

namespace lumaquill::tokens {
struct Tokens;
class TokenStore;
}  // namespace lumaquill::tokens

namespace lumaquill::api {

struct SignInData {
  std::string access_token;
  std::string refresh_token;
};

struct MeUserData {
  nlohmann::json id;  // any JSON value
  std::string email;
  std::string role;
  bool is_email_verified = false;
};

struct MeData {
  MeUserData user;
};

// The server's application configuration; also the pending-update record.
struct AppConfigs {
  std::string latest_version;
  bool show_notification = false;

  bool operator==(const AppConfigs&) const = default;
};

// {"latestVersion","showNotification"} in this order.
nlohmann::ordered_json to_json(const AppConfigs& configs);

class ApiError {
 public:
  enum class Kind { network, unauthorized, server, decode };

  static ApiError network(std::string description);
  static ApiError unauthorized();
  static ApiError server(std::uint16_t status, std::string message);
  static ApiError decode(std::string description);

  Kind kind() const { return kind_; }
  // "NETWORK_ERROR", "UNAUTHORIZED", "SERVER_ERROR_<status>: <message>" or
  // "DECODE_ERROR: <description>". The network description is never part of the text.
  std::string text() const;

 private:
  ApiError(Kind kind, std::uint16_t status, std::string detail);
  Kind kind_;
  std::uint16_t status_;
  std::string detail_;
};

template <typename T>
using ApiResult = Result<T, ApiError>;

class HttpPool;

// The account server client. Copies share one connection pool. Every request blocks the calling
// thread until the answer is in, so call it from the task runtime, never the main thread.
class ApiClient {
 public:
  // The client for the base URL fixed at build time. Fails only when the HTTP library cannot be
  // initialised (fatal at start-up).
  static Result<ApiClient> create();
  // The same with another base URL (tests point it at a loopback server).
  static Result<ApiClient> create(std::string base_url);

  ApiResult<SignInData> sign_in(const std::string& email, const std::string& password) const;
  ApiResult<std::string> refresh(const std::string& refresh_token) const;  // the new access token
  ApiResult<MeData> me(const std::string& access_token) const;
  ApiResult<AppConfigs> app_configs() const;

  // Session restore: me, and on Unauthorized one refresh and a second me; keeps the token store
  // in step (replaces the access token, clears both on a rejected refresh or second me).
  ApiResult<MeData> me_with_refresh(const tokens::Tokens& tokens,
                                    const tokens::TokenStore& store) const;

 private:
  ApiClient(std::shared_ptr<HttpPool> pool, std::string base_url);
  std::shared_ptr<HttpPool> pool_;
  std::string base_url_;
};

// The "message" string of a JSON object body, or nothing. Used for sign-in errors only.
std::optional<std::string> parse_message(std::string_view body);

}  // namespace lumaquill::api

#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/api_client.h"
#include "fake_account_server.h"
#include "tokens/token_store.h"
#include "user/user_state.h"

namespace lumaquill::testing {

// The account session's real parts: a fake account server on loopback, a client pointed at it, a
// token store in the test's keyring and an empty user state.
class SessionTest : public ::testing::Test {
 protected:
  static constexpr const char* service = "io.lumaquill.test";

  FakeAccountServer server;
  api::ApiClient api = client_for(server.base_url());
  tokens::TokenStore store{service};
  user::UserState users;

  static api::ApiClient client_for(const std::string& base_url) {
    auto client = api::ApiClient::create(base_url);
    if (!client) throw std::runtime_error(client.error().message);
    return std::move(client).value();
  }

  // The requests the server saw, shortly: "me <bearer token>", "refresh <refresh token>",
  // "sign-in <email> <password>".
  std::vector<std::string> sent() const {
    std::vector<std::string> described;
    for (const RecordedRequest& request : server.requests()) {
      const std::string route = request.path.substr(std::string(FakeAccountServer::prefix).size());
      if (route == "/users/me") {
        const std::string bearer = request.header("Authorization").value_or("");
        described.push_back("me " + bearer.substr(bearer.find(' ') + 1));
      } else if (route == "/users/refresh-token") {
        described.push_back(
            "refresh " + nlohmann::json::parse(request.body).at("refreshToken").get<std::string>());
      } else if (route == "/users/sign-in") {
        const auto body = nlohmann::json::parse(request.body);
        described.push_back("sign-in " + body.at("email").get<std::string>() + " " +
                            body.at("password").get<std::string>());
      } else {
        described.push_back(route);
      }
    }
    return described;
  }

  std::optional<models::User> signed_in_user() {
    auto held = users.lock();
    EXPECT_TRUE(held.ok());
    return held ? **held : std::nullopt;
  }
};

// The user that the fake server's standing `me` reply describes.
inline models::User standing_user() { return {"7", "ada@example.com", "user", true}; }

inline bool same_tokens(const std::optional<tokens::Tokens>& a,
                        const std::optional<tokens::Tokens>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->access_token == b->access_token && a->refresh_token == b->refresh_token);
}

// Makes the lock unusable the way a failing holder would.
inline void poison(user::UserState& users) {
  try {
    auto held = users.lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
}

}  // namespace lumaquill::testing

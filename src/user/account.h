#pragma once

#include <optional>
#include <string>

#include "api/api_client.h"
#include "models/user.h"
#include "result.h"
#include "tokens/token_store.h"
#include "user/user_state.h"

namespace lumaquill::user {

// Blocking (network and credential store): run on the task runtime.
Result<models::User> login(const api::ApiClient& api, const tokens::TokenStore& store,
                           UserState& users, const std::string& email, const std::string& password);
Result<void> logout(const tokens::TokenStore& store, UserState& users);

// Main thread.
Result<std::optional<models::User>> get_user_data(UserState& users);

}  // namespace lumaquill::user

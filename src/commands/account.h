/*
 * Declares the account commands: login and logout, which need the API client or the credential
 * store along with the shared user state, and two main-thread reads, one of the current user's
 * data and one of a pending app update, each answering through Result.
 */
#pragma once

#include <optional>
#include <string>

#include "api/api_client.h"
#include "models/user.h"
#include "result.h"
#include "tokens/token_store.h"
#include "update_state.h"
#include "user/user_state.h"

namespace lumaquill::commands {

// Blocking (network and credential store): run on the task runtime.
Result<models::User> login(const api::ApiClient& api, const tokens::TokenStore& store,
                           user::UserState& users, const std::string& email,
                           const std::string& password);
Result<void> logout(const tokens::TokenStore& store, user::UserState& users);

// Main thread.
Result<std::optional<models::User>> get_user_data(user::UserState& users);
// Defined in commands/update.cpp, which copies the value held under UpdateState's lock.
Result<std::optional<api::AppConfigs>> get_pending_update(UpdateState& updates);

}  // namespace lumaquill::commands

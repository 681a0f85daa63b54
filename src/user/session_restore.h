#pragma once

#include "api/api_client.h"
#include "app_handle.h"
#include "tokens/token_store.h"
#include "user/user_state.h"

namespace lumaquill::user {

// The start-up restore: loads the stored tokens, asks the server whose they are (refreshing the
// access token once if it is rejected), puts the outcome in `users` (nobody on any failure, which
// is dropped silently) and then emits "auth-state-changed" with payload null, exactly once,
// whatever happened. A poisoned `users` is left as it is. Blocking: run it on the task runtime.
void restore_session(AppHandle& app, const api::ApiClient& api, const tokens::TokenStore& store,
                     UserState& users);

}  // namespace lumaquill::user

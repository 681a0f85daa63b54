#include "user/session_restore.h"

#include <optional>
#include <utility>

#include "user/user_from_server.h"

namespace lumaquill::user {

void restore_session(AppHandle& app, const api::ApiClient& api, const tokens::TokenStore& store,
                     UserState& users) {
  std::optional<models::User> restored;
  if (const std::optional<tokens::Tokens> tokens = store.load()) {
    if (const api::ApiResult<api::MeData> me = api.me_with_refresh(*tokens, store)) {
      restored = make_user(me->user);
    }
  }
  // The lock is taken only now, after every request and credential-store call.
  if (auto held = users.lock()) **held = std::move(restored);
  app.emit_event("auth-state-changed", "null");
}

}  // namespace lumaquill::user

/*
 * Signs the user in and out and returns the cached user. login goes from the server's sign-in, to
 * storing both tokens, to fetching the profile, and only then sets the user under the UserState
 * lock. logout clears the store before resetting that user.
 */
#include "user/account.h"

#include <utility>

#include "user/user_from_server.h"

namespace lumaquill::user {

Result<models::User> login(const api::ApiClient& api, const tokens::TokenStore& store,
                           UserState& users, const std::string& email,
                           const std::string& password) {
  const api::ApiResult<api::SignInData> signed_in = api.sign_in(email, password);
  if (!signed_in) return Error{signed_in.error().text()};
  if (Result<void> stored = store.store({signed_in->access_token, signed_in->refresh_token});
      !stored) {
    // The prefix marks a credential-store failure, while server failures come through as their own
    // text.
    return Error{"KEYRING_ERROR: " + stored.error().message};
  }
  // No refresh here: the tokens were just issued. They stay stored when this fails, so the next
  // start's restore tries them again.
  const api::ApiResult<api::MeData> me = api.me(signed_in->access_token);
  if (!me) return Error{me.error().text()};

  models::User user = make_user(me->user);
  auto held = users.lock();
  if (!held) return held.error();
  **held = user;
  return user;
}

Result<void> logout(const tokens::TokenStore& store, UserState& users) {
  // The result of clear is never reported, so logout fails only when the lock cannot be taken.
  store.clear();
  auto held = users.lock();
  if (!held) return held.error();
  **held = std::nullopt;
  return {};
}

Result<std::optional<models::User>> get_user_data(UserState& users) {
  auto held = users.lock();
  if (!held) return held.error();
  return **held;
}

}  // namespace lumaquill::user

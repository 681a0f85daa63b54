/*
 * Converts the server's user record into the UI's User, keeping a non-string id as its JSON text.
 */
#include "user/user_from_server.h"

namespace lumaquill::user {

models::User make_user(const api::MeUserData& data) {
  std::string id = data.id.is_string() ? data.id.get<std::string>() : data.id.dump();
  return {std::move(id), data.email, data.role, data.is_email_verified};
}

}  // namespace lumaquill::user

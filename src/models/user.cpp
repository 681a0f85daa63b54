/*
 * Serializes the User for the UI. is_email_verified goes out under the key "isEmailVerified", and
 * the other members under their own names.
 */
#include "models/user.h"

namespace lumaquill::models {

nlohmann::ordered_json to_json(const User& user) {
  return {{"id", user.id},
          {"email", user.email},
          {"role", user.role},
          {"isEmailVerified", user.is_email_verified}};
}

}  // namespace lumaquill::models

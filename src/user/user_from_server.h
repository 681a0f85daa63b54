#pragma once

#include "api/api_client.h"
#include "models/user.h"

namespace lumaquill::user {

// The UI's record of the account the server describes. The server's id may be any JSON value:
// a string is taken as it is, anything else as its compact JSON text (42 -> "42", null -> "null").
models::User make_user(const api::MeUserData& data);

}  // namespace lumaquill::user

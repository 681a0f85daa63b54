#pragma once

#include "commands/command_row.h"

namespace lumaquill::user {

// The account commands (see account.h):
// - login {email, password} and logout, on the task runtime: they wait on the account server and
//   the credential store.
// - get_user_data, on the main thread: the signed-in user or null.
commands::CommandTable account_commands();

}  // namespace lumaquill::user

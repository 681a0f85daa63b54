/*
 * Adapts the account functions to the command table. Each runner fetches the shared state and text
 * arguments it needs from the call, stops with whatever first_error yields, and otherwise answers
 * with the account function's Result. The rows bind each command name to its runner and to the
 * thread it runs on.
 */
#include "user/account_commands.h"

#include <array>

#include "user/account.h"

namespace lumaquill::user {
namespace {

using commands::Answer;
using commands::answered;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

Answer run_get_user_data(const Call& call) {
  auto users = call.shared<UserState>();
  if (auto error = first_error(users)) return *error;
  return answered(get_user_data(**users));
}

Answer run_login(const Call& call) {
  auto api = call.shared<api::ApiClient>();
  auto store = call.shared<tokens::TokenStore>();
  auto users = call.shared<UserState>();
  auto email = call.args.text("email");
  auto password = call.args.text("password");
  if (auto error = first_error(api, store, users, email, password)) return *error;
  return answered(login(**api, **store, **users, *email, *password));
}

Answer run_logout(const Call& call) {
  auto store = call.shared<tokens::TokenStore>();
  auto users = call.shared<UserState>();
  if (auto error = first_error(store, users)) return *error;
  return answered(logout(**store, **users));
}

// login and logout go to the task runtime because they wait on the network and the credential
// store; get_user_data only reads UserState, so it stays on the main thread.
constexpr std::array rows = {
    CommandRow{"get_user_data", run_get_user_data, Runs::main_thread},
    CommandRow{"login", run_login, Runs::task_runtime},
    CommandRow{"logout", run_logout, Runs::task_runtime},
};

}  // namespace

commands::CommandTable account_commands() { return rows; }

}  // namespace lumaquill::user

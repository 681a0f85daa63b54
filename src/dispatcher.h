#pragma once

#include <functional>
#include <string>

#include "app_handle.h"
#include "managed_state.h"
#include "result.h"

namespace lumaquill {

// Receives the answer of one command call: the result as JSON text, or the error text. Called
// exactly once per handled call: for the database commands from the database queue's thread
// (commands::DatabaseQueue in the managed state), for login and logout from a worker thread of
// the task runtime, for the others on the main thread before dispatch returns.
using Responder = std::function<void(Result<std::string>)>;

// Runs the application command `name` with its arguments (a JSON object as text; empty text is a
// call without arguments). Returns false, without calling `respond`, when `name` is not one of the
// application's commands (compared whole and case-sensitively); the shell then rejects the call
// with its not-found error. Arguments that do not decode are answered with an argument error
// before any lock is taken. A database command waits for the database at most db::busy_wait from
// its arrival here, then answers "database is locked". Main thread. `state` must outlive the
// tasks that the commands start on the database queue and on `app`'s runtime.
bool dispatch(const std::string& name, const std::string& args_json, const ManagedState& state,
              AppHandle& app, const Responder& respond);

}  // namespace lumaquill

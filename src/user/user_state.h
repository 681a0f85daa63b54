#pragma once

#include <optional>

#include "models/user.h"
#include "poisonable_mutex.h"

namespace lumaquill::user {

// The signed-in user, or nothing. Shared by the commands and the session-restore task.
class UserState {
 public:
  Result<PoisonableMutex<std::optional<models::User>>::Guard> lock() { return user_.lock(); }

 private:
  PoisonableMutex<std::optional<models::User>> user_;
};

}  // namespace lumaquill::user

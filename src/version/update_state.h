#pragma once

#include <optional>

#include "api/api_client.h"
#include "poisonable_mutex.h"

namespace lumaquill::version {

// The pending update found by this run's update check, or nothing. Filled at most once.
class UpdateState {
 public:
  Result<PoisonableMutex<std::optional<api::AppConfigs>>::Guard> lock() { return pending_.lock(); }

 private:
  PoisonableMutex<std::optional<api::AppConfigs>> pending_;
};

}  // namespace lumaquill::version

#pragma once

#include <optional>

#include "api/api_client.h"
#include "app_handle.h"
#include "result.h"
#include "version/update_state.h"

namespace lumaquill::version {

// The start-up update check. Asks the account server for the latest published version; when the
// server wants users told and that version is later than the running one, keeps the record in
// `updates` and emits "update-available" with it. Every failure ends the check silently.
// Blocks on the network: run it on the task runtime. Holds the UpdateState lock only to store.
void check_for_update(AppHandle& app, const api::ApiClient& api, UpdateState& updates);

// The update kept by this run's check, or nothing. Main thread.
Result<std::optional<api::AppConfigs>> get_pending_update(UpdateState& updates);

}  // namespace lumaquill::version

#pragma once

#include <filesystem>
#include <memory>

#include "app_handle.h"
#include "managed_state.h"
#include "result.h"

namespace lumaquill {

// The setup step, run once on the main thread after the main window exists: the tray item, the
// data directory and database, the shared state, the scheduler thread and the two start-up
// tasks. `data_dir` is the per-user application data directory, empty when the platform could
// not name one. Fails with the text of the first step that failed; what was done stays done.
Result<void> setup(const std::shared_ptr<AppHandle>& app, ManagedState& state,
                   const std::filesystem::path& data_dir);

}  // namespace lumaquill

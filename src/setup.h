#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "app_handle.h"
#include "managed_state.h"
#include "result.h"

namespace lumaquill {

// Told, on the database queue's thread, why the database could not be opened at start.
using DatabaseFailed = std::function<void(const Error&)>;

// The setup step, run once on the main thread after the main window exists: the tray item, the
// data directory, the shared state, the scheduler thread and the two start-up tasks. The database
// is opened and checked off the main thread, as the database queue's first task, so the window's
// page loads meanwhile; the database commands queued behind it, and every other user of the
// database, wait for it. When it cannot be opened, `database_failed` is told why and every use of
// the database fails with the same error. `data_dir` is the per-user application data
// directory, empty when the platform could not name one. Fails with the text of the first step
// that failed; what was done stays done.
Result<void> setup(const std::shared_ptr<AppHandle>& app, ManagedState& state,
                   const std::filesystem::path& data_dir, DatabaseFailed database_failed);

}  // namespace lumaquill

#pragma once

#include "app_handle.h"
#include "result.h"

namespace lumaquill::tray {

// Builds the tray item "main" with the menu Open / separator / Quit. Main thread, once, first in
// the setup step. Fails with the shell's error.
Result<void> init(const std::shared_ptr<AppHandle>& app);

// Brings the window labelled "main" back: un-minimise, show, focus, each step regardless of the
// one before. Nothing when there is no such window. Any thread.
void show_main_window(AppHandle& app);

}  // namespace lumaquill::tray

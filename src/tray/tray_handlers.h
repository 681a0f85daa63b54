#pragma once

#include <string>

#include "app_handle.h"

namespace lumaquill::tray {

// The tray item's handlers, exposed for tests. Main thread.
// "open" shows the main window, "quit" exits with status 0, anything else does nothing.
void handle_menu_event(AppHandle& app, const std::string& entry_id);
// Only a left click reported on button-up shows the main window.
void handle_icon_event(AppHandle& app, const TrayIconEvent& event);

}  // namespace lumaquill::tray

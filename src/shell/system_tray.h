#pragma once

#include <QIcon>
#include <QObject>

#include "app_handle.h"
#include "result.h"

namespace lumaquill::shell {

// Creates the tray item (a StatusNotifierItem on Linux) from the core's description; `owner`
// keeps it alive. Main thread. Fails with a text when no tray host can take it.
Result<void> create_system_tray(TrayConfig config, const QIcon& icon, QObject* owner);

}  // namespace lumaquill::shell

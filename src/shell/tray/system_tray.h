#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <optional>

#include "app_handle.h"
#include "result.h"

namespace lumaquill::shell {

// Creates the tray item (a StatusNotifierItem on Linux) from the core's description, named after
// `config.id` (QObject::objectName); `owner` keeps it alive. Main thread.
//
// When no tray host runs, the item is built all the same rather than failing start-up: Qt docks
// it once an X11 system tray appears (a StatusNotifierWatcher must be there before the first item
// is created), and the main window stays reachable through later starts. It never fails today;
// the Result is there for platforms whose tray service can.
Result<void> create_system_tray(TrayConfig config, const QIcon& icon, QObject* owner);

// How Qt's activation reasons reach the core; nothing for reasons the core has no event for.
std::optional<TrayIconEvent> icon_event_for(QSystemTrayIcon::ActivationReason reason);

}  // namespace lumaquill::shell

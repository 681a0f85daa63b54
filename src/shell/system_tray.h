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
// The item is built even when no tray host runs yet: Qt shows it once a host appears, and the
// main window stays reachable through later starts. It never fails today; the Result is there for
// platforms whose tray service can.
Result<void> create_system_tray(TrayConfig config, const QIcon& icon, QObject* owner);

// How Qt's activation reasons reach the core; nothing for reasons the core has no event for.
std::optional<TrayIconEvent> icon_event_for(QSystemTrayIcon::ActivationReason reason);

}  // namespace lumaquill::shell

#include "shell/system_tray.h"

// Placeholder: the Qt tray implementation replaces this file.
namespace lumaquill::shell {

Result<void> create_system_tray(TrayConfig, const QIcon&, QObject*) { return {}; }

}  // namespace lumaquill::shell

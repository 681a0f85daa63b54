#pragma once

#include <QString>

namespace lumaquill::shell {

// Says once per process, in one line on stderr, that no notification server took a notification,
// so reminders are counted but not seen. `reason` is the bus's error text. Any thread.
void report_missing_notification_server(const QString& reason);

}  // namespace lumaquill::shell

/*
 * Prints the missing-server line on stderr at most once per process.
 */
#include "shell/notifications/notification_server_notice.h"

#include <atomic>
#include <cstdio>

namespace lumaquill::shell {

void report_missing_notification_server(const QString& reason) {
  static std::atomic_bool reported{false};
  // exchange lets only the first caller through, even when several threads call at once.
  if (reported.exchange(true)) return;
  std::fprintf(stderr,
               "LumaQuill: no notification server answered on the session bus (%s), so reminders "
               "cannot be shown; start one (for example dunst) to see them\n",
               reason.toLocal8Bit().constData());
  std::fflush(stderr);
}

}  // namespace lumaquill::shell

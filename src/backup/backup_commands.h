#pragma once

#include "commands/command_row.h"

namespace lumaquill::backup {

// The backup commands: list_backups, back_up_now and restore_backup (on the task runtime, since
// they wait on the disk), and take_recovery_notice (on the database queue). Shared state:
// BackupKeeper, RecoveryNoticeState, NotificationScheduler (woken after a restore).
commands::CommandTable backup_commands();

}  // namespace lumaquill::backup

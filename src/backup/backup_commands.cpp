/*
 * Binds BackupKeeper, NotificationScheduler and RecoveryNoticeState from the managed state to four
 * commands in a constant table. Each handler fetches its shared objects and arguments, answers
 * with the first error among them, and otherwise hands the Result of the keeper or notice state to
 * answered.
 */
#include "backup/backup_commands.h"

#include <array>

#include "backup/backup_keeper.h"
#include "backup/recovery.h"
#include "scheduler/notification_scheduler.h"

namespace lumaquill::backup {

namespace {

using commands::Answer;
using commands::answered;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

Answer list_backups(const Call& call) {
  auto keeper = call.shared<BackupKeeper>();
  if (auto error = first_error(keeper)) return *error;
  return answered((*keeper)->list());
}

Answer back_up_now(const Call& call) {
  auto keeper = call.shared<BackupKeeper>();
  if (auto error = first_error(keeper)) return *error;
  return answered((*keeper)->back_up_now());
}

Answer restore_backup(const Call& call) {
  auto keeper = call.shared<BackupKeeper>();
  auto scheduler = call.shared<scheduler::NotificationScheduler>();
  // A bare file name; the keeper refuses any value that does not parse as a backup name before it
  // reaches the disk.
  auto file = call.args.text("file");
  if (auto error = first_error(keeper, scheduler, file)) return *error;
  auto restored = (*keeper)->restore(*file);
  // The restored settings may switch reminders on or off.
  if (restored) (*scheduler)->wake();
  return answered(restored);
}

Answer take_recovery_notice(const Call& call) {
  auto notices = call.shared<RecoveryNoticeState>();
  if (auto error = first_error(notices)) return *error;
  return answered((*notices)->take());
}

constexpr std::array backup_rows = {
    CommandRow{"list_backups", list_backups, Runs::task_runtime},
    CommandRow{"back_up_now", back_up_now, Runs::task_runtime},
    CommandRow{"restore_backup", restore_backup, Runs::task_runtime},
    // On the database queue, behind the start-up open that may set the notice.
    CommandRow{"take_recovery_notice", take_recovery_notice, Runs::database},
};

}  // namespace

commands::CommandTable backup_commands() { return backup_rows; }

}  // namespace lumaquill::backup

#pragma once

#include <memory>

#include "backup/backup_keeper.h"
#include "result.h"

namespace lumaquill::backup {

// Starts the backup thread (detached, for the life of the process): a copy at once when one is
// due (none yet, or the newest older than 24 hours), then again whenever one falls due. It looks
// at least once an hour, so a changed wall clock or a suspended machine delays a copy by at most
// that. A failed copy is tried again at the next look. Fails with "failed to spawn thread".
Result<void> start_daily_backups(std::shared_ptr<BackupKeeper> keeper);

}  // namespace lumaquill::backup

#pragma once

#include <filesystem>
#include <optional>

#include "backup/backup_entry.h"
#include "clock/clock.h"
#include "db/db_state.h"
#include "poisonable_mutex.h"
#include "result.h"

namespace lumaquill::backup {

struct OpenedDatabase {
  db::Connection connection;
  std::optional<RecoveryNotice> recovery;  // set when a damaged file was replaced
};

// Opens the database `file` for start-up and runs PRAGMA quick_check on it, writing nothing.
// A damaged file is never written to: it is moved aside next to itself as
// "<file>.damaged-<UTC stamp>" (with its journal, if any), the newest backup in `backups_folder`
// that passes PRAGMA integrity_check is restored into a new file in its place, and the notice
// says so. With no usable backup it fails with a text that names the file and says it is
// damaged, and the file is left unchanged. A file that is not an SQLite database at all is
// opened as before: the schema step then fails on it. Any one thread, before the connection is
// shared.
Result<OpenedDatabase> open_checked(const std::filesystem::path& file,
                                    const std::filesystem::path& backups_folder,
                                    const clock::Clock& clock);

// The notice of this run's recovery, given to the UI once.
class RecoveryNoticeState {
 public:
  explicit RecoveryNoticeState(std::optional<RecoveryNotice> notice) : notice_(std::move(notice)) {}

  // Sets the notice once the database has been opened (after this state was shared). Any thread.
  Result<void> set(std::optional<RecoveryNotice> notice) {
    auto held = notice_.lock();
    if (!held) return held.error();
    **held = std::move(notice);
    return {};
  }

  // The notice the first time, nullopt afterwards. Any thread.
  Result<std::optional<RecoveryNotice>> take() {
    auto notice = notice_.lock();
    if (!notice) return notice.error();
    return std::exchange(**notice, std::nullopt);
  }

 private:
  PoisonableMutex<std::optional<RecoveryNotice>> notice_;
};

}  // namespace lumaquill::backup

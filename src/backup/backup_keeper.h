#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_entry.h"
#include "backup/database_copy.h"
#include "backup/restore_hook.h"
#include "clock/clock.h"
#include "db/db_state.h"
#include "db/schema_step.h"
#include "result.h"

namespace lumaquill::backup {

// The backup copies of the live database in one folder (<data folder>/backups): making them,
// rotating them, listing them and restoring one. Copies and restores run one at a time (a copy
// waits for the one before it); each takes the DbState lock only in short steps, except the
// restore itself, which replaces the content in one hold. Any thread; the operations block for
// the length of a copy, so callers run them off the main thread. No lock is held on return.
class BackupKeeper {
 public:
  static constexpr std::chrono::hours backup_age_limit{24};

  // `schema` runs right after a restore, under the same hold of the lock, and `hook` around it.
  BackupKeeper(std::shared_ptr<db::DbState> live, db::SchemaStep schema,
               std::filesystem::path folder, std::shared_ptr<const clock::Clock> clock,
               CopyPace pace = {}, RestoreHook hook = {});

  // The copies in the folder that pass PRAGMA integrity_check (each file is checked and counted
  // once per run), newest first. A missing folder is an empty list.
  Result<std::vector<BackupEntry>> list() const;

  // A new copy, checked with PRAGMA integrity_check before it counts, then rotation. Fails with
  // a text that says no backup was made; a partial copy is removed and nothing else changes.
  Result<BackupEntry> back_up_now();

  // The copy to take before a change that replaces words, such as an import; `change` names it
  // for the error ("the import"). The caller goes ahead only on success.
  Result<BackupEntry> back_up_before(std::string_view change);

  // A copy when the newest is older than backup_age_limit or there is none; nullopt otherwise.
  Result<std::optional<BackupEntry>> back_up_if_due();

  // How long until a copy is due again; zero when one is due now.
  std::chrono::seconds time_until_due() const;

  // Replaces the live database's content with the backup `file`, a bare file name as list()
  // gives it; anything else is refused by name. The backup is checked first, and a copy of the
  // current content is taken before it is replaced, and the schema step then brings the restored
  // content up to date (a failure there or in the hook's adopt puts that copy back); on any
  // failure the live database is unchanged.
  Result<void> restore(std::string_view file);

 private:
  // The copy itself; busy_ held.
  Result<BackupEntry> copy();
  // Deletes what the rotation does not keep and leftovers of interrupted copies; busy_ held.
  void rotate();

  // The word count of a backup file, counted once: a file's content never changes under its
  // name except by a copy, which records its own count.
  std::int64_t remembered_count(const std::string& file, std::int64_t words) const;
  std::optional<std::int64_t> count_of(const std::filesystem::path& file) const;

  std::shared_ptr<db::DbState> live_;
  db::SchemaStep schema_;
  std::filesystem::path folder_;
  std::shared_ptr<const clock::Clock> clock_;
  CopyPace pace_;
  RestoreHook hook_;
  std::mutex busy_;
  mutable std::mutex counts_mutex_;
  mutable std::map<std::string, std::int64_t> counts_;  // guarded by counts_mutex_
};

}  // namespace lumaquill::backup

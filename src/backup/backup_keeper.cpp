/*
 * Makes, lists, rotates and restores copies of the live database in one folder. copy writes a
 * ".partial" file, checks it with verified_word_count and renames it to a time-stamped name;
 * rotate then deletes the copies backups_to_delete picks and stray partial files. busy_ keeps
 * back_up_now and restore from running alongside each other, while counts_ caches word counts by
 * file name under its own mutex. restore takes a safety copy first, swaps the file in under the
 * live database lock and rolls back to that copy if the update steps fail.
 */
#include "backup/backup_keeper.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "backup/backup_name.h"
#include "backup/rotation.h"

namespace lumaquill::backup {

namespace {

constexpr std::string_view partial_suffix = ".partial";

// Appended piece by piece: GCC 12 sees a false overlap (-Wrestrict) in "\"" + std::string(...)
// when optimising.
std::string quoted(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '"';
  result += text;
  result += '"';
  return result;
}

}  // namespace

BackupKeeper::BackupKeeper(std::shared_ptr<db::DbState> live, db::SchemaStep schema,
                           std::filesystem::path folder, std::shared_ptr<const clock::Clock> clock,
                           CopyPace pace, RestoreHook hook)
    : live_(std::move(live)),
      schema_(schema),
      folder_(std::move(folder)),
      clock_(std::move(clock)),
      pace_(pace),
      hook_(std::move(hook)) {}

// Stores and returns the count so a caller can cache and use it in one expression; a later count
// for the same name overwrites.
std::int64_t BackupKeeper::remembered_count(const std::string& file, std::int64_t words) const {
  std::lock_guard lock(counts_mutex_);
  counts_[file] = words;
  return words;
}

// The lock is released before verifying, so a slow check never blocks other lookups; two threads
// may both verify one file and store the same count.
std::optional<std::int64_t> BackupKeeper::count_of(const std::filesystem::path& file) const {
  const std::string name = file.filename().string();
  {
    std::lock_guard lock(counts_mutex_);
    if (const auto known = counts_.find(name); known != counts_.end()) return known->second;
  }
  auto words = verified_word_count(file);
  if (!words) return std::nullopt;
  return remembered_count(name, *words);
}

Result<std::vector<BackupEntry>> BackupKeeper::list() const {
  std::vector<BackupEntry> entries;
  for (const FoundBackup& backup : backups_in(folder_)) {
    // A copy that cannot even be checked is not offered for a restore.
    const auto words = count_of(backup.file);
    if (!words) continue;
    entries.push_back({backup.file.filename().string(), iso_utc(backup.taken), *words});
  }
  return entries;
}

Result<BackupEntry> BackupKeeper::copy() {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) {
    return Error{"no backup was made: could not create " + folder_.string() + ": " +
                 error.message()};
  }

  // A copy never replaces another, least of all the one a restore is about to read: a second
  // copy within the same second takes the next free second's name.
  clock::TimePoint taken = std::chrono::floor<std::chrono::seconds>(clock_->now());
  // Floored to whole seconds; if copies named for 12:00:00 and 12:00:01 exist, this one takes
  // 12:00:02. An exists() error reads as free.
  while (std::filesystem::exists(folder_ / backup_file_name(taken), error)) {
    taken += std::chrono::seconds(1);
  }
  const std::string name = backup_file_name(taken);
  const auto target = folder_ / name;
  auto partial = target;
  partial += partial_suffix;

  // The final name appears only by the rename below, after the copy has passed its check.
  if (auto copied = copy_live_database(*live_, partial, pace_); !copied) {
    return Error{"no backup was made: " + copied.error().message};
  }
  auto words = verified_word_count(partial);
  if (!words) {
    std::filesystem::remove(partial, error);
    return Error{"no backup was made: the copy failed its check: " + words.error().message};
  }
  std::filesystem::rename(partial, target, error);
  if (error) {
    std::filesystem::remove(partial, error);
    return Error{"no backup was made: " + error.message()};
  }
  // Remembering the count spares list() from verifying this copy again.
  return BackupEntry{name, iso_utc(taken), remembered_count(name, *words)};
}

void BackupKeeper::rotate() {
  const auto backups = backups_in(folder_);
  std::vector<clock::TimePoint> times;
  for (const FoundBackup& backup : backups) times.push_back(backup.taken);
  const auto doomed = backups_to_delete(times, clock_->now());
  std::error_code error;
  for (const FoundBackup& backup : backups) {
    // Matched by time point: every found backup whose time backups_to_delete returned is removed;
    // removal errors are ignored.
    if (std::find(doomed.begin(), doomed.end(), backup.taken) != doomed.end()) {
      std::filesystem::remove(backup.file, error);
    }
  }
  // Clears partial files whose stem parses as a backup name, left when a copy did not get to
  // remove them; other files are untouched and a missing folder yields no entries.
  for (const auto& item : std::filesystem::directory_iterator(folder_, error)) {
    const std::string name = item.path().filename().string();
    if (name.ends_with(partial_suffix) && parse_backup_file_name(std::string_view(name).substr(
                                              0, name.size() - partial_suffix.size()))) {
      std::filesystem::remove(item.path(), error);
    }
  }
}

Result<BackupEntry> BackupKeeper::back_up_now() {
  // Held across copy and rotate; restore takes the same lock, so no copy or rotation runs while a
  // restore is under way.
  std::lock_guard busy(busy_);
  auto entry = copy();
  // Rotation runs only after a good copy, so a failing copy never costs an older one.
  if (entry) rotate();
  return entry;
}

Result<BackupEntry> BackupKeeper::back_up_before(std::string_view change) {
  auto entry = back_up_now();
  if (!entry)
    return Error{"could not back up before " + std::string(change) + ": " + entry.error().message};
  return entry;
}

std::chrono::seconds BackupKeeper::time_until_due() const {
  const auto backups = backups_in(folder_);
  // No backup at all means one is due now.
  if (backups.empty()) return std::chrono::seconds(0);
  const auto left = backups.front().taken + backup_age_limit - clock_->now();
  // ceil so 0.4 s left reports 1 s rather than 0; a time already past is clamped to 0.
  return std::max(std::chrono::seconds(0), std::chrono::ceil<std::chrono::seconds>(left));
}

Result<std::optional<BackupEntry>> BackupKeeper::back_up_if_due() {
  // Checked before busy_ is taken, so two callers may both copy; copy's name loop then gives the
  // second the next second's name.
  if (time_until_due() > std::chrono::seconds(0)) return std::optional<BackupEntry>();
  auto entry = back_up_now();
  if (!entry) return entry.error();
  return std::optional<BackupEntry>(std::move(*entry));
}

Result<void> BackupKeeper::restore(std::string_view file) {
  // The name must parse as a backup name before it is joined to the folder.
  if (!parse_backup_file_name(file)) return Error{"not a backup file name: " + quoted(file)};

  std::lock_guard busy(busy_);
  const auto source = folder_ / file;
  std::error_code error;
  if (!std::filesystem::is_regular_file(source, error)) {
    return Error{"there is no backup " + quoted(file) + "; your words are unchanged"};
  }
  // A damaged source is refused before any safety copy is made or the live database is touched.
  if (auto sound = verified_word_count(source); !sound) {
    return Error{"backup " + quoted(file) + " is damaged (" + sound.error().message +
                 "); your words are unchanged"};
  }
  // copy rather than back_up_now: busy_ is already held, and skipping rotation keeps this safety
  // copy until the restore is done.
  auto before = copy();
  if (!before) {
    return Error{"could not back up before the restore: " + before.error().message +
                 "; your words are unchanged"};
  }
  {
    // Held across keep, the swap, the schema step and adopt, so no other user of the database sees
    // a half-restored state.
    auto guard = live_->lock();
    if (!guard) return guard.error();
    if (hook_.keep) {
      // Each hook is optional; keep runs before the swap, so its failure leaves everything as it
      // was.
      if (auto kept = hook_.keep(**guard); !kept) {
        return Error{"the restore failed (" + kept.error().message + "); your words are unchanged"};
      }
    }
    if (auto restored = restore_into(**guard, source); !restored) {
      return Error{"the restore failed (" + restored.error().message +
                   "); your words are unchanged"};
    }
    // A backup made by an earlier version lacks the tables and indexes added since.
    auto built = schema_(**guard);
    // adopt runs only when the schema step succeeded; a failure of either leads to the rollback
    // below.
    if (built && hook_.adopt) built = hook_.adopt(**guard);
    if (!built) {
      // Rolls back to the safety copy; if that fails too, the message names the copy so the words
      // can still be restored from it.
      if (auto undone = restore_into(**guard, folder_ / before->file); !undone) {
        return Error{"the restored backup could not be brought up to date (" +
                     built.error().message + ") and putting back the words from before failed (" +
                     undone.error().message + "); they are in the backup " +
                     quoted(std::string_view(before->file))};
      }
      return Error{"the restore failed (" + built.error().message + "); your words are unchanged"};
    }
  }
  // After the restore, so that the copy being restored is never the one rotated away first.
  rotate();
  return {};
}

}  // namespace lumaquill::backup

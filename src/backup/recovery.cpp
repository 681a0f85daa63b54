#include "backup/recovery.h"

#include <array>
#include <fstream>
#include <string>
#include <system_error>

#include "backup/backup_name.h"
#include "backup/database_copy.h"

namespace lumaquill::backup {

namespace {

constexpr std::string_view sqlite_header{"SQLite format 3\0", 16};

// True when the file starts like an SQLite database. Empty and missing files are new databases;
// anything else without the header is left to fail the schema step as it always did.
bool looks_like_sqlite(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<char, sqlite_header.size()> start{};
  in.read(start.data(), start.size());
  return in.gcount() == std::streamsize(start.size()) &&
         std::string_view(start.data(), start.size()) == sqlite_header;
}

struct Candidate {
  BackupEntry entry;
  std::filesystem::path file;
};

// The newest backup that passes PRAGMA integrity_check.
std::optional<Candidate> newest_sound_backup(const std::filesystem::path& folder) {
  for (const FoundBackup& backup : backups_in(folder)) {
    if (auto words = verified_word_count(backup.file)) {
      return Candidate{{backup.file.filename().string(), iso_utc(backup.taken), *words},
                       backup.file};
    }
  }
  return std::nullopt;
}

// Moves the damaged file and whatever SQLite keeps beside it to the same new name, so that a
// journal stays with its own file and never meets the restored one.
Result<std::filesystem::path> move_aside(const std::filesystem::path& file, clock::TimePoint now) {
  auto aside = file;
  aside += ".damaged-" + file_stamp(now);
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  if (error) return Error{"could not move " + file.string() + " aside: " + error.message()};
  for (const char* companion : {"-journal", "-wal", "-shm"}) {
    auto from = file;
    from += companion;
    auto to = aside;
    to += companion;
    if (std::filesystem::exists(from, error)) std::filesystem::rename(from, to, error);
  }
  return aside;
}

}  // namespace

Result<OpenedDatabase> open_checked(const std::filesystem::path& file,
                                    const std::filesystem::path& backups_folder,
                                    const clock::Clock& clock) {
  auto connection = db::open(file);
  if (!connection) return connection.error();
  if (!looks_like_sqlite(file)) return OpenedDatabase{std::move(*connection), std::nullopt};
  auto sound = check_integrity(*connection, "quick_check");
  if (sound) return OpenedDatabase{std::move(*connection), std::nullopt};

  // Closed before the file moves, so nothing of the damaged file stays open.
  *connection = db::Connection(nullptr);
  const std::string damage = sound.error().message;
  auto backup = newest_sound_backup(backups_folder);
  if (!backup) {
    return Error{"the database " + file.string() + " is damaged (" + damage +
                 ") and there is no usable backup in " + backups_folder.string() +
                 "; the file was left unchanged"};
  }
  auto aside = move_aside(file, clock.now());
  if (!aside) return aside.error();

  auto restored = db::open(file);
  if (!restored) return restored.error();
  if (auto copied = restore_into(*restored, backup->file); !copied) {
    return Error{"the database " + file.string() + " was damaged and moved to " + aside->string() +
                 "; restoring " + backup->entry.file + " failed: " + copied.error().message};
  }
  return OpenedDatabase{std::move(*restored), RecoveryNotice{backup->entry, aside->string()}};
}

}  // namespace lumaquill::backup

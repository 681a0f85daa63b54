/*
 * Serialises backup records to ordered JSON; a recovery notice is its restored entry with
 * damaged_file added last.
 */
#include "backup/backup_entry.h"

namespace lumaquill::backup {

nlohmann::ordered_json to_json(const BackupEntry& entry) {
  return {{"file", entry.file}, {"created_at", entry.created_at}, {"words", entry.words}};
}

nlohmann::ordered_json to_json(const RecoveryNotice& notice) {
  auto json = to_json(notice.restored);
  json["damaged_file"] = notice.damaged_file;
  return json;
}

}  // namespace lumaquill::backup

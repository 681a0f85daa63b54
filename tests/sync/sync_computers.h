#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_keeper.h"
#include "clock/clock.h"
#include "schema/schema.h"
#include "sync/local_changes.h"
#include "sync/restored_backup.h"
#include "sync/sync_cycle.h"
#include "sync/target.h"
#include "test_database.h"

namespace lumaquill::testing {

// One computer: its own store file, recording switched on as setting up sync does.
struct Computer {
  // A computer with a fresh store, or with a copy of another's data folder.
  explicit Computer(std::string computer_name, const Computer* copy_of = nullptr)
      : name(std::move(computer_name)) {
    if (copy_of != nullptr) copy_of->run("VACUUM INTO '" + database.file().string() + "'");
    db = database.start_shared();
    auto started = sync::start_recording(*db, now_ms());
    EXPECT_TRUE(started) << (started ? "" : started.error().message);
  }

  static std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  sync::CycleOutcome sync_with(sync::Target& target,
                               const std::optional<sync::Key>& key = std::nullopt) {
    auto outcome = sync::run_cycle(*db, target, key, name, now_ms());
    EXPECT_TRUE(outcome) << name << ": " << (outcome ? "" : outcome.error().message);
    return outcome ? *outcome : sync::CycleOutcome{};
  }

  std::vector<std::vector<std::string>> rows(const std::string& query) {
    auto connection = db->lock();
    return query_rows(**connection, query);
  }

  void run(const std::string& statement) const {
    auto connection = db->lock();
    execute_sql(**connection, statement);
  }

  // What must be equal everywhere: topics with their switches, words, memories.
  std::vector<std::vector<std::string>> visible_state() {
    auto state = rows("SELECT 'topic', topic, is_active, '', '', '' FROM topics ORDER BY topic");
    for (auto& row : rows(
             "SELECT 'word', w.word, w.meaning, coalesce(w.topic, '<null>'), "
             "coalesce(m.state || ' ' || m.due || ' ' || m.reps || ' ' || m.lapses || ' ' || "
             "printf('%.9f %.9f', m.stability, m.difficulty), 'new'), "
             "(SELECT count(*) FROM word_reviews r WHERE r.word_id = w.id) "
             "FROM words w LEFT JOIN word_memory m ON m.word_id = w.id "
             "ORDER BY w.word, w.meaning, w.topic")) {
      state.push_back(std::move(row));
    }
    return state;
  }

  std::string name;
  TestDatabase database;
  std::shared_ptr<db::DbState> db;
};

// The backups of `computer`'s store (beside it), restored as the application wires it: with
// sync's part in the restore.
inline std::unique_ptr<backup::BackupKeeper> backups_of(Computer& computer) {
  backup::RestoreHook hook{sync::keep_sync_records, [](db::Connection& connection) {
                             return sync::adopt_restored_content(connection, Computer::now_ms());
                           }};
  return std::make_unique<backup::BackupKeeper>(
      computer.db, schema::init, computer.database.file().parent_path() / "backups",
      clock::system_clock(), backup::CopyPace{}, std::move(hook));
}

// A target held in memory, shared by the computers of a test; `visible` limits what one
// computer's view shows of each device's files (a sync engine that has not delivered them yet).
class MemoryTarget : public sync::Target {
 public:
  explicit MemoryTarget(std::shared_ptr<std::map<std::string, std::string>> files)
      : files_(std::move(files)) {}

  Result<std::vector<sync::RemoteFile>> list(std::string_view dir) override {
    std::vector<sync::RemoteFile> listed;
    for (const auto& [path, bytes] : *files_) {
      if (path.starts_with(std::string(dir) + "/") && shown(path)) {
        listed.push_back({path, bytes.size()});
      }
    }
    return listed;
  }

  Result<std::string> read(std::string_view path, std::uint64_t max_bytes) override {
    const auto found = files_->find(std::string(path));
    if (found == files_->end() || !shown(found->first)) return Error{"no such file"};
    if (found->second.size() > max_bytes) return Error{"too large"};
    return found->second;
  }

  Result<void> write_atomically(std::string_view path, std::string_view bytes) override {
    (*files_)[std::string(path)] = std::string(bytes);
    return {};
  }

  // Paths hidden from this view (not yet delivered).
  std::vector<std::string> hidden;

 private:
  bool shown(const std::string& path) const {
    return std::find(hidden.begin(), hidden.end(), path) == hidden.end();
  }

  std::shared_ptr<std::map<std::string, std::string>> files_;
};

}  // namespace lumaquill::testing

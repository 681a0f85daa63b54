/*
 * Drives the backup commands through the dispatcher with a real test database, a database queue, a
 * notification scheduler, a BackupKeeper writing next to the database file, and a preset recovery
 * notice. The fake clock starts at some_morning, so backup names and timestamps are exact strings.
 * call turns a success into parsed JSON and a failure into a JSON string, so both kinds of answer
 * compare with EXPECT_EQ. Word commands such as add_word and get_words share the same state, which
 * lets a test change the words and then watch a restore undo the change.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

#include "backup/backup_keeper.h"
#include "backup/recovery.h"
#include "backup_fixture.h"
#include "dispatch_call.h"
#include "fake_app_handle.h"
#include "scheduler/notification_scheduler.h"

namespace lumaquill::backup {
namespace {

using namespace std::chrono;
using json = nlohmann::ordered_json;
using testing::FakeClock;
using testing::some_morning;
using testing::TestDatabase;

class BackupCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.manage(db_);
    testing::manage_database_queue(state_);
    state_.manage(std::make_shared<scheduler::NotificationScheduler>(channel_));
    state_.manage(std::make_shared<BackupKeeper>(db_, schema::init,
                                                 store_.file().parent_path() / "backups", clock_));
    // A notice is registered up front, so take_recovery_notice has something to hand out once.
    state_.manage(std::make_shared<RecoveryNoticeState>(
        RecoveryNotice{{"lumaquill-20261212T060434Z.db", "2026-12-12T06:04:34Z", 0}, "/data/x"}));
  }

  // The answer of one call: the JSON result, or the error text as a JSON string.
  json call(const std::string& name, const std::string& args = "") {
    const auto answer = testing::dispatch_call(name, args, state_, app_);
    // ordered_json keeps members in the order the command wrote them, which
    // BackUpListAndRestoreThroughTheDispatcher checks.
    return answer ? json::parse(*answer) : json(answer.error().message);
  }

  TestDatabase store_;
  std::shared_ptr<db::DbState> db_ = store_.start_shared();
  std::shared_ptr<scheduler::WakeChannel> channel_ = std::make_shared<scheduler::WakeChannel>();
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>(some_morning);
  ManagedState state_;
  testing::FakeAppHandle app_;
};

// Without the clock advance, the copy taken before the restore would fall in the same second as
// the first backup. After the restore, one word is left, the scheduler has one pending wake, and
// the listing holds two copies: the first one and the copy of the two-word state that was
// replaced.
TEST_F(BackupCommands, BackUpListAndRestoreThroughTheDispatcher) {
  call("add_word", R"({"word":"one","meaning":"1","topic":"t"})");
  const json made = call("back_up_now");
  EXPECT_EQ(made, json::parse(R"({"file":"lumaquill-20261213T060434Z.db",
                                  "created_at":"2026-12-13T06:04:34Z","words":1})"));
  EXPECT_EQ(made.begin().key(), "file");  // the record's own member order
  EXPECT_EQ(call("list_backups"), json::array({made}));

  call("add_word", R"({"word":"two","meaning":"2","topic":"t"})");
  clock_->advance(minutes(1));
  EXPECT_EQ(call("restore_backup", R"({"file":"lumaquill-20261213T060434Z.db"})"), nullptr);
  EXPECT_EQ(
      call("get_words", R"({"params":{"topicId":1,"sortField":"word","sortDirection":"asc"}})")
          .size(),
      1u);
  EXPECT_EQ(channel_->pending(), 1u);  // the scheduler rereads the restored settings
  EXPECT_EQ(call("list_backups").size(), 2u);
}

// The import's copy is taken before the rows are added, so it holds the one earlier word.
TEST_F(BackupCommands, ImportIsPrecededByABackupOfWhatItChanges) {
  call("add_word", R"({"word":"one","meaning":"1","topic":"t"})");
  EXPECT_EQ(call("import_words", R"({"rows":[{"word":"two","meaning":"2","topic":"t"}]})"),
            json::parse(R"({"added":1,"skipped":0})"));
  EXPECT_EQ(call("list_backups"), json::parse(R"([{"file":"lumaquill-20261213T060434Z.db",
                                                   "created_at":"2026-12-13T06:04:34Z",
                                                   "words":1}])"));

  // A refused import writes nothing, so it is not worth a copy.
  clock_->advance(minutes(1));
  // A row whose word is only a space is refused, and the error names row 0. The unchanged backup
  // count shows that no copy was taken for it.
  EXPECT_THAT(
      call("import_words", R"({"rows":[{"word":" ","meaning":"","topic":""}]})").get<std::string>(),
      ::testing::HasSubstr("row 0"));
  EXPECT_EQ(call("list_backups").size(), 1u);
}

// Another program holding the file: the copy gives up by the command's deadline, with the text
// the database commands give, and leaves no partial copy.
TEST_F(BackupCommands, ABackupOfAFileAnotherProgramHoldsGivesUpByItsDeadline) {
  // A second, separate connection to the same file takes an exclusive lock and holds it until
  // sqlite3_close_v2, so the backup command must wait on it.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store_.file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  const auto start = std::chrono::steady_clock::now();
  const auto answer = call("back_up_now");
  const auto waited = std::chrono::steady_clock::now() - start;
  sqlite3_close_v2(other);

  EXPECT_THAT(answer.get<std::string>(), ::testing::HasSubstr("database is locked"));
  // The bounds frame the command's deadline loosely enough for a slow machine. Returning at once
  // would mean it did not wait; returning much later would mean it ignored the deadline.
  EXPECT_GT(waited, std::chrono::seconds(4));
  EXPECT_LT(waited, std::chrono::seconds(15));
  // An empty listing shows that no partial file is left behind as a backup.
  EXPECT_EQ(call("list_backups"), json::array());
}

// A name that climbs out of the backups folder is refused and quoted in the message. A missing
// file key gives an error mentioning "file". Neither case wakes the scheduler.
TEST_F(BackupCommands, RestoreRefusesPathsByNameAndWithoutAFileArgument) {
  EXPECT_EQ(call("restore_backup", R"({"file":"../lumaquill.db"})"),
            "not a backup file name: \"../lumaquill.db\"");
  EXPECT_THAT(call("restore_backup", "{}").get<std::string>(), ::testing::HasSubstr("file"));
  EXPECT_EQ(channel_->pending(), 0u);
}

TEST_F(BackupCommands, RecoveryNoticeIsGivenOnce) {
  EXPECT_EQ(
      call("take_recovery_notice"),
      json::parse(R"({"file":"lumaquill-20261212T060434Z.db","created_at":"2026-12-12T06:04:34Z",
                            "words":0,"damaged_file":"/data/x"})"));
  // The first take clears the notice, so the second call answers null.
  EXPECT_EQ(call("take_recovery_notice"), nullptr);
}

}  // namespace
}  // namespace lumaquill::backup

/*
 * Exercises BackupKeeper on a real test database. It covers naming copies from the clock, listing
 * newest first, deciding when a copy is due, the background thread, rotation, copying while writes
 * go on, restoring into the live connection, bringing an older store up to date, failing hooks,
 * refused names, damaged or missing backups, and a full disk. The fixture and the keeper share one
 * DbState. Words added through db_'s lock are therefore exactly what the keeper copies and
 * restores, and both lock the same connection.
 */
#include <sched.h>
#include <sys/mount.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "backup/backup_keeper.h"
#include "backup/backup_name.h"
#include "backup/daily_backups.h"
#include "backup_fixture.h"
#include "review/review_options.h"
#include "schema_fixture.h"

namespace lumaquill::backup {
namespace {

using namespace std::chrono;
using testing::add_words;
using testing::FakeClock;
using testing::file_bytes;
using testing::some_morning;
using testing::TestDatabase;
using testing::word_count;

class BackupKeeperTest : public ::testing::Test {
 protected:
  // The guard holds the database lock for the whole count; **guard reaches the connection behind
  // it.
  std::int64_t live_words() {
    auto guard = db_->lock();
    return word_count(**guard);
  }
  void add_live_words(int count, int first = 0) {
    auto guard = db_->lock();
    add_words(**guard, count, first);
  }
  // The error_code overload makes a missing folder yield an empty list instead of throwing.
  // Sorting makes the order stable, so the result can be compared with a literal list.
  std::vector<std::string> files_in_folder() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder_, error)) {
      names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TestDatabase store_;
  std::shared_ptr<db::DbState> db_ = store_.start_shared();
  std::filesystem::path folder_ = store_.file().parent_path() / "backups";
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>(some_morning);
  BackupKeeper keeper_{db_, schema::init, folder_, clock_};
};

// The two copies are named from the clock, 06:04:34 and five minutes later 06:09:34. list() puts
// the newer one first, while the sorted folder listing puts it second.
TEST_F(BackupKeeperTest, BacksUpNowAndListsNewestFirst) {
  EXPECT_TRUE(keeper_.list()->empty());
  add_live_words(3);
  auto first = keeper_.back_up_now();
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ(*first, (BackupEntry{"lumaquill-20261213T060434Z.db", "2026-12-13T06:04:34Z", 3}));

  clock_->advance(minutes(5));
  add_live_words(2, 100);
  auto second = keeper_.back_up_now();
  ASSERT_TRUE(second.ok()) << second.error().message;
  EXPECT_EQ(second->words, 5);

  EXPECT_EQ(*keeper_.list(), (std::vector<BackupEntry>{*second, *first}));
  EXPECT_EQ(files_in_folder(), (std::vector<std::string>{"lumaquill-20261213T060434Z.db",
                                                         "lumaquill-20261213T060934Z.db"}));
}

// A copy is due at once when none exists. 23 hours after one, an hour remains and back_up_if_due
// makes nothing. At exactly 24 hours it makes one stamped a day later.
TEST_F(BackupKeeperTest, BacksUpWhenNoneExistsOrTheNewestIsADayOld) {
  EXPECT_EQ(keeper_.time_until_due(), seconds(0));
  auto made = keeper_.back_up_if_due();
  ASSERT_TRUE(made.ok() && made->has_value());

  clock_->advance(hours(23));
  EXPECT_EQ(keeper_.time_until_due(), hours(1));
  EXPECT_FALSE(keeper_.back_up_if_due()->has_value());

  clock_->advance(hours(1));
  made = keeper_.back_up_if_due();
  ASSERT_TRUE(made.ok() && made->has_value());
  EXPECT_EQ((*made)->created_at, "2026-12-14T06:04:34Z");
  EXPECT_EQ(keeper_.list()->size(), 2u);
}

// start_daily_backups runs the first check on its own thread, so the test polls for up to ten
// seconds. Since the fake clock never moved, the next copy is exactly 24 hours away.
TEST_F(BackupKeeperTest, TheBackupThreadBacksUpAtOnceWhenNoneExists) {
  add_live_words(7);
  auto keeper = std::make_shared<BackupKeeper>(db_, schema::init, folder_, clock_);
  ASSERT_TRUE(start_daily_backups(keeper).ok());
  // The thread looks again only after an hour; it outlives the test without touching anything.
  const auto deadline = steady_clock::now() + seconds(10);
  while (keeper->list()->empty() && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  ASSERT_EQ(keeper->list()->size(), 1u);
  EXPECT_EQ(keeper->list()->front().words, 7);
  EXPECT_EQ(keeper->time_until_due(), hours(24));
}

// Day 0 is 2026-12-13 and day 39 is 2027-01-21, giving 40 copies. Nine remain: entries 0 to 6 are
// the seven dailies, and 7 and 8 are the two weekly copies.
TEST_F(BackupKeeperTest, RotatesAfterEachCopy) {
  // Forty days of daily copies up to Thursday 2027-01-21 leave the seven dailies (from Friday
  // 2027-01-15) and the newest copies of the two calendar weeks before, Sundays 01-10 and 01-03.
  for (int day = 0; day < 40; ++day) {
    ASSERT_TRUE(keeper_.back_up_now().ok());
    clock_->advance(hours(24));
  }
  const auto entries = *keeper_.list();
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[0].created_at, "2027-01-21T06:04:34Z");
  EXPECT_EQ(entries[6].created_at, "2027-01-15T06:04:34Z");
  EXPECT_EQ(entries[7].created_at, "2027-01-10T06:04:34Z");
  EXPECT_EQ(entries[8].created_at, "2027-01-03T06:04:34Z");
}

TEST_F(BackupKeeperTest, CopyStaysSoundWhileCommandsWriteDuringIt) {
  add_live_words(3000);
  // The CopyPace passed here slows the copy, so the writer thread's 50 single-word inserts can
  // land while it runs.
  BackupKeeper slow{db_, schema::init, folder_, clock_, CopyPace{1, microseconds(200)}};
  std::thread writer([&] {
    for (int i = 0; i < 50; ++i) add_live_words(1, 10'000 + i);
  });
  auto entry = slow.back_up_now();
  writer.join();
  ASSERT_TRUE(entry.ok()) << entry.error().message;
  // The count must come from one consistent moment: between the 3000 words present at the start
  // and all 50 extra words.
  EXPECT_GE(entry->words, 3000);
  EXPECT_LE(entry->words, 3050);
}

TEST_F(BackupKeeperTest, RestoreReplacesTheContentOfTheSameConnection) {
  add_live_words(10);
  const auto saved = keeper_.back_up_now();
  ASSERT_TRUE(saved.ok());
  add_live_words(5, 100);
  // Advancing the clock gives the copy taken before the restore a name of its own.
  clock_->advance(minutes(1));

  // The restore replaces the content behind the same shared connection, not the file under it, so
  // the later add_live_words through db_ sees the restored words.
  ASSERT_TRUE(keeper_.restore(saved->file).ok());

  EXPECT_EQ(live_words(), 10);
  // The content it replaced was backed up first.
  const auto entries = *keeper_.list();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.front().words, 15);
  // The one connection keeps working for writes.
  add_live_words(1, 500);
  EXPECT_EQ(live_words(), 11);
}

// The clock is not advanced, so the pre-restore copy would share the saved copy's name. The
// listing shows it stamped one second later, 06:04:35, holding both words, while the restored
// content has one.
TEST_F(BackupKeeperTest, RestoreOfACopyFromTheSameSecondRestoresThatCopy) {
  add_live_words(1);
  const auto saved = keeper_.back_up_now();
  ASSERT_TRUE(saved.ok());
  add_live_words(1, 100);

  // The copy taken before the restore falls in the same second and must not replace it.
  ASSERT_TRUE(keeper_.restore(saved->file).ok());

  EXPECT_EQ(live_words(), 1);
  const auto entries = *keeper_.list();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].created_at, "2026-12-13T06:04:35Z");
  EXPECT_EQ(entries[0].words, 2);
}

// A backup from before the word-list indexes, the memory tables and the options store.
TEST_F(BackupKeeperTest, RestoreOfAnEarlierVersionsBackupBringsItUpToDate) {
  // The earlier store comes from write_earlier_store with one review_options row. After the
  // restore, the schema must match whole_schema, the stored option value 7 must be readable
  // through review, and the store's one word must be there.
  const std::string earlier = "lumaquill-20261212T060434Z.db";
  std::filesystem::create_directories(folder_);
  testing::write_earlier_store(folder_ / earlier, "INSERT INTO review_options VALUES (1, 7);");

  const auto restored = keeper_.restore(earlier);
  ASSERT_TRUE(restored.ok()) << restored.error().message;

  auto guard = db_->lock();
  EXPECT_EQ(testing::schema_objects(**guard), testing::whole_schema);
  EXPECT_EQ(*review::read_new_words_per_session(**guard), 7);
  EXPECT_EQ(word_count(**guard), 1);
}

TEST_F(BackupKeeperTest, AFailedSchemaStepAfterARestorePutsTheWordsBack) {
  add_live_words(3);
  const auto saved = keeper_.back_up_now();
  ASSERT_TRUE(saved.ok());
  add_live_words(2, 100);
  clock_->advance(minutes(1));
  // Here the schema step passed to the keeper always fails, so the content replaced by the restore
  // must be put back. The five live words must remain, with the error wrapped in the "your words
  // are unchanged" text.
  BackupKeeper failing{db_, [](db::Connection&) -> Result<void> { return Error{"disk full"}; },
                       folder_, clock_};

  const auto restored = failing.restore(saved->file);
  ASSERT_FALSE(restored.ok());
  EXPECT_EQ(restored.error().message, "the restore failed (disk full); your words are unchanged");
  EXPECT_EQ(live_words(), 5);
}

// Another module's part in the restore failing before or after the replacement leaves the words
// as they were.
TEST_F(BackupKeeperTest, AFailingRestoreHookLeavesTheWordsAsTheyWere) {
  add_live_words(3);
  const auto saved = keeper_.back_up_now();
  ASSERT_TRUE(saved.ok());
  add_live_words(2, 100);
  const auto fails = [](db::Connection&) -> Result<void> { return Error{"disk full"}; };
  // The same failing function is tried in each of RestoreHook's two places in turn. Each round
  // advances the clock, so its pre-restore copy gets a new name.
  for (const RestoreHook& hook : {RestoreHook{fails, {}}, RestoreHook{{}, fails}}) {
    clock_->advance(minutes(1));
    BackupKeeper failing{db_, schema::init, folder_, clock_, CopyPace{}, hook};
    const auto restored = failing.restore(saved->file);
    ASSERT_FALSE(restored.ok());
    EXPECT_EQ(restored.error().message, "the restore failed (disk full); your words are unchanged");
    EXPECT_EQ(live_words(), 5);
  }
}

// The names include a climb out of the folder, a plain database name, an absolute path, a name
// with a folder part and the empty string. Each must be refused by name with the same message,
// before anything is copied or changed.
TEST_F(BackupKeeperTest, RefusesEverythingButABackupNameAndChangesNothing) {
  add_live_words(4);
  ASSERT_TRUE(keeper_.back_up_now().ok());
  const auto before = files_in_folder();
  for (const char* name : {"../lumaquill.db", "lumaquill.db", "/etc/passwd",
                           "backups/lumaquill-20261213T060434Z.db", ""}) {
    const auto refused = keeper_.restore(name);
    ASSERT_FALSE(refused.ok()) << name;
    EXPECT_EQ(refused.error().message, "not a backup file name: \"" + std::string(name) + "\"");
  }
  EXPECT_EQ(files_in_folder(), before);
  EXPECT_EQ(live_words(), 4);
}

// 2000 words give the words table enough leaf pages for damage_words_page to find its page. The
// damaged copy is reported with the backup's name and a reason in parentheses. A name with no file
// gets its own message. Both leave the 2001 live words and the folder as they were.
TEST_F(BackupKeeperTest, MissingOrDamagedBackupLeavesTheLiveDatabaseUntouched) {
  add_live_words(2000);
  auto saved = keeper_.back_up_now();
  ASSERT_TRUE(saved.ok());
  testing::damage_words_page(folder_ / saved->file);
  add_live_words(1, 9000);
  const auto before = files_in_folder();

  const auto damaged = keeper_.restore(saved->file);
  ASSERT_FALSE(damaged.ok());
  EXPECT_THAT(damaged.error().message,
              ::testing::StartsWith("backup \"lumaquill-20261213T060434Z.db\" is damaged ("));
  EXPECT_THAT(damaged.error().message, ::testing::EndsWith("); your words are unchanged"));

  const auto missing = keeper_.restore("lumaquill-20200101T000000Z.db");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message,
            "there is no backup \"lumaquill-20200101T000000Z.db\"; your words are unchanged");

  EXPECT_EQ(live_words(), 2001);
  EXPECT_EQ(files_in_folder(), before);
}

// back_up_before puts "could not back up before <change>: " in front of the keeper's own failure
// text. The plain file named blocked makes creating blocked/backups fail.
TEST_F(BackupKeeperTest, BackupBeforeAChangeNamesTheChangeWhenItFails) {
  add_live_words(2);
  auto made = keeper_.back_up_before("the import");
  ASSERT_TRUE(made.ok()) << made.error().message;
  EXPECT_EQ(made->words, 2);

  // A plain file where the backups folder should be.
  const auto blocked = store_.file().parent_path() / "blocked";
  std::ofstream(blocked) << "x";
  BackupKeeper nowhere{db_, schema::init, blocked / "backups", clock_};
  const auto failed = nowhere.back_up_before("the import");
  ASSERT_FALSE(failed.ok());
  EXPECT_THAT(failed.error().message,
              ::testing::StartsWith("could not back up before the import: no backup was made: "
                                    "could not create " +
                                    (blocked / "backups").string()));
}

// Mounts a small tmpfs on `dir` in a mount namespace of this test process only.
bool mount_tiny_disk(const std::filesystem::path& dir, const char* size) {
  // unshare gives this process its own mount namespace. Making "/" recursively private then keeps
  // the tmpfs from showing outside it. Without the needed privileges a call fails, the function
  // returns false and the test is skipped.
  std::filesystem::create_directories(dir);
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", dir.c_str(), "tmpfs", 0, size) == 0;
}

TEST_F(BackupKeeperTest, FullDiskRemovesThePartialCopyAndChangesNothingElse) {
  // 192k is meant to hold a copy of the empty database but not one with 3000 added words.
  if (!mount_tiny_disk(folder_, "size=192k")) GTEST_SKIP() << "cannot mount a tmpfs here";
  auto small = keeper_.back_up_now();
  ASSERT_TRUE(small.ok()) << small.error().message;
  const auto small_bytes = file_bytes(folder_ / small->file);
  add_live_words(3000);
  clock_->advance(minutes(1));

  const auto full = keeper_.back_up_now();
  const auto left = files_in_folder();
  // The files and bytes are read while the tmpfs is still mounted. It is detached before any
  // ASSERT, so an early return cannot leave it mounted over the folder.
  const auto small_bytes_after = file_bytes(folder_ / small->file);
  umount2(folder_.c_str(), MNT_DETACH);

  ASSERT_FALSE(full.ok());
  // The failed copy must leave only the earlier file, byte for byte unchanged, and the live
  // database with its 3000 words.
  EXPECT_EQ(full.error().message, "no backup was made: database or disk is full");
  EXPECT_EQ(left, std::vector<std::string>{small->file});
  EXPECT_EQ(small_bytes_after, small_bytes);
  EXPECT_EQ(live_words(), 3000);
}

}  // namespace
}  // namespace lumaquill::backup

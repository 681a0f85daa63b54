/*
 * Drives `open_checked`, which opens a database file and, when the file is damaged, moves it aside
 * and restores the newest sound backup from the backups folder. Its result holds the connection
 * and an optional recovery record. A sound file opens with no record. A damaged file with no
 * usable backup fails and is left as it was. A file that is not a database at all is passed on
 * untouched, so the schema step reports it. `RecoveryNoticeState` hands out a recovery notice a
 * single time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backup/backup_keeper.h"
#include "backup/recovery.h"
#include "backup_fixture.h"
#include "schema/schema.h"

namespace lumaquill::backup {
namespace {

using namespace std::chrono;
using testing::add_words;
using testing::FakeClock;
using testing::file_bytes;
using testing::some_morning;
using testing::TestDatabase;
using testing::word_count;

class RecoveryTest : public ::testing::Test {
 protected:
  // A database of `words` words, closed again.
  void make_database(int words) {
    auto connection = store_.start();
    add_words(connection, words);
  }
  // A backup of the database file as it is now, taken `age` ago.
  BackupEntry back_up(seconds age) {
    // The keeper's clock is set `age` before `some_morning`, so each backup gets its own stamp and
    // the restore can be told to pick the newest by that stamp.
    BackupKeeper keeper(store_.start_shared(), schema::init, folder_,
                        std::make_shared<FakeClock>(some_morning - age));
    auto entry = keeper.back_up_now();
    // Streaming `error()` is only reached when `ok()` is false, so the message is read only on
    // failure.
    EXPECT_TRUE(entry.ok()) << entry.error().message;
    return *entry;
  }

  TestDatabase store_;
  // Declared after `store_`, so `store_` is already built when its file path is read; members
  // initialise in declaration order.
  std::filesystem::path folder_ = store_.file().parent_path() / "backups";
  FakeClock clock_{some_morning};
};

TEST_F(RecoveryTest, SoundFileOpensWithoutNotice) {
  make_database(100);
  auto opened = open_checked(store_.file(), folder_, clock_);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  EXPECT_FALSE(opened->recovery);
  EXPECT_EQ(word_count(opened->connection), 100);
}

TEST_F(RecoveryTest, DamagedFileIsMovedAsideAndTheNewestSoundBackupRestored) {
  make_database(1500);
  const auto older = back_up(hours(30));
  {
    auto connection = store_.start();
    add_words(connection, 500, 5000);
  }
  // This backup is 2 hours old against 30 for `older`, so it is the newest and would be chosen if
  // it were sound.
  const auto newer = back_up(hours(2));
  // The newest backup is damaged too, so the one before it is taken.
  testing::damage_words_page(folder_ / newer.file);
  testing::damage_words_page(store_.file());
  // Kept so the test can prove the moved-aside file is byte for byte the damaged one.
  const auto damaged_bytes = file_bytes(store_.file());

  auto opened = open_checked(store_.file(), folder_, clock_);

  ASSERT_TRUE(opened.ok()) << opened.error().message;
  // The moved-aside name is the database path plus `.damaged-` and the stamp of `clock_`, not of
  // either backup's clock.
  const auto aside = store_.file().string() + ".damaged-20261213T060434Z";
  ASSERT_TRUE(opened->recovery);
  // Only the 30-hour-old backup is sound, so it is the one restored, with the 1500 words it held.
  EXPECT_EQ(opened->recovery->restored, older);
  EXPECT_EQ(opened->recovery->restored.words, 1500);
  EXPECT_EQ(opened->recovery->damaged_file, aside);
  EXPECT_EQ(file_bytes(aside), damaged_bytes);
  EXPECT_EQ(word_count(opened->connection), 1500);
}

TEST_F(RecoveryTest, DamagedFileWithoutUsableBackupFailsAndStaysUnchanged) {
  make_database(1500);
  testing::damage_words_page(store_.file());
  const auto damaged_bytes = file_bytes(store_.file());

  auto opened = open_checked(store_.file(), folder_, clock_);

  ASSERT_FALSE(opened.ok());
  EXPECT_THAT(opened.error().message,
              ::testing::StartsWith("the database " + store_.file().string() + " is damaged ("));
  EXPECT_THAT(opened.error().message, ::testing::EndsWith("the file was left unchanged"));
  EXPECT_EQ(file_bytes(store_.file()), damaged_bytes);
  // The folder still holds only the database file, so no backups folder and no moved-aside copy
  // were created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(store_.file().parent_path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(RecoveryTest, FileThatIsNotADatabaseIsLeftToTheSchemaStep) {
  make_database(10);
  // A sound backup exists, yet it must not be restored over a file that is not a database.
  back_up(hours(1));
  const std::string notes = "these are my notes, not a database\n" + std::string(4096, 'g');
  std::ofstream(store_.file(), std::ios::binary | std::ios::trunc) << notes;

  auto opened = open_checked(store_.file(), folder_, clock_);

  // Opening succeeds with no recovery record; the text is not treated as damage.
  ASSERT_TRUE(opened.ok());
  EXPECT_FALSE(opened->recovery);
  const auto initialised = schema::init(opened->connection);
  ASSERT_FALSE(initialised.ok());
  EXPECT_EQ(initialised.error().message, "file is not a database");
  // Neither opening nor the failed schema step rewrote the notes.
  EXPECT_EQ(file_bytes(store_.file()), notes);
}

TEST(RecoveryNoticeState, GivesTheNoticeOnce) {
  // The notice pairs a restored entry (file name, UTC time, 7 words) with the path the damaged
  // file was moved to.
  RecoveryNoticeState state(
      RecoveryNotice{{"lumaquill-20261213T060434Z.db", "2026-12-13T06:04:34Z", 7}, "/x"});
  auto first = state.take();
  ASSERT_TRUE(first.ok() && first->has_value());
  EXPECT_EQ((*first)->restored.words, 7);
  // The second `take` still succeeds but yields nothing, since the first one used up the notice.
  EXPECT_FALSE(state.take()->has_value());
}

}  // namespace
}  // namespace lumaquill::backup

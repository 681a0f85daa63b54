#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "db/words.h"
#include "memory/grading.h"
#include "sync/folder_target.h"
#include "sync_computers.h"
#include "temp_dir.h"

namespace lumaquill::sync {
namespace {

using testing::Computer;
using Rows = std::vector<std::vector<std::string>>;

std::unique_ptr<Target> folder(const std::filesystem::path& path) {
  auto target = open_folder_target(path);
  EXPECT_TRUE(target);
  return std::move(*target);
}

std::int64_t id_of(Computer& computer, const std::string& word) {
  return std::stoll(computer.rows("SELECT id FROM words WHERE word = '" + word + "'").at(0).at(0));
}

void add(Computer& computer, const std::string& word, const std::string& meaning,
         const std::string& topic = "nouns") {
  auto connection = computer.db->lock();
  ASSERT_TRUE(db::add_word(**connection, word, meaning, topic));
}

void grade(Computer& computer, const std::string& word, std::int64_t at) {
  const auto id = id_of(computer, word);
  auto connection = computer.db->lock();
  ASSERT_TRUE(memory::grade_word(**connection, id, fsrs::Grade::good, at));
}

// The words with their memories, without the topics.
Rows words_of(const Rows& state) {
  Rows words;
  for (const auto& row : state) {
    if (row.at(0) == "word") words.push_back(row);
  }
  return words;
}

// Desk and laptop share a folder; desk backs up, both change words, fields, reviews and a topic
// switch afterwards (the laptop's last edit not yet delivered), then desk restores the backup.
class RestoreWhileSyncing : public ::testing::Test {
 protected:
  void SetUp() override {
    add(desk, "uno", "one");
    add(desk, "dos", "two");
    add(desk, "tres", "three");
    add(desk, "cuatro", "four");
    grade(desk, "uno", 1'767'225'600);
    desk.sync_with(*target);
    laptop.sync_with(*target);
    grade(laptop, "dos", 1'767'229'200);
    laptop.sync_with(*target);
    desk.sync_with(*target);
    desk.run("UPDATE topics SET is_active = 1 WHERE topic = 'nouns'");
    desk.sync_with(*target);
    laptop.sync_with(*target);

    auto saved = keeper->back_up_now();
    ASSERT_TRUE(saved) << saved.error().message;
    backup_file = saved->file;
    backed_up = desk.visible_state();

    add(desk, "cinco", "five");
    desk.run("DELETE FROM words WHERE word = 'tres'");
    desk.run("UPDATE words SET meaning = 'two, says the desk' WHERE word = 'dos'");
    grade(desk, "uno", 1'767'400'000);
    laptop.run("DELETE FROM words WHERE word = 'cuatro'");
    add(laptop, "seis", "six");
    add(laptop, "siete", "seven", "colours");
    laptop.run("UPDATE words SET meaning = 'one, says the laptop' WHERE word = 'uno'");
    laptop.run("UPDATE topics SET is_active = 0 WHERE topic = 'nouns'");
    grade(laptop, "dos", 1'767'400'000);
    for (int round = 0; round < 2; ++round) {
      laptop.sync_with(*target);
      desk.sync_with(*target);
    }
    // Made before the restore, delivered after it.
    laptop.run("UPDATE words SET meaning = 'two, says the laptop later' WHERE word = 'dos'");
    desk_id = desk.rows("SELECT device_id FROM sync_state");
  }

  // Every computer syncs twice; all must then show the same.
  void sync_everywhere() {
    for (int round = 0; round < 2; ++round) {
      for (Computer* computer : {&desk, &laptop, &office}) {
        const auto outcome = computer->sync_with(*target);
        EXPECT_FALSE(outcome.took_new_device_id) << computer->name;
      }
    }
    EXPECT_EQ(laptop.visible_state(), desk.visible_state());
    EXPECT_EQ(office.visible_state(), desk.visible_state());
  }

  testing::TempDir folder_dir;
  std::unique_ptr<Target> target = folder(folder_dir.path());
  Computer desk{"desk"}, laptop{"laptop"}, office{"office"};
  std::unique_ptr<backup::BackupKeeper> keeper = testing::backups_of(desk);
  std::string backup_file;
  Rows backed_up;
  Rows desk_id;
};

// The backup's words, fields, memories and switch win everywhere: words added since are deleted,
// words deleted since come back, edits and reviews made before the restore are undone, on this
// computer at once and on the others once synced. What comes after the restore still counts.
TEST_F(RestoreWhileSyncing, TheBackupWinsEverywhere) {
  ASSERT_TRUE(keeper->restore(backup_file));
  EXPECT_EQ(words_of(desk.visible_state()), words_of(backed_up));
  EXPECT_EQ(desk.rows("SELECT device_id FROM sync_state"), desk_id);
  add(laptop, "ocho", "eight");

  sync_everywhere();
  Rows expected = words_of(backed_up);
  expected.insert(expected.begin() + 2,
                  std::vector<std::string>{"word", "ocho", "eight", "nouns", "new", "0"});
  EXPECT_EQ(words_of(desk.visible_state()), expected);
  EXPECT_EQ(desk.rows("SELECT topic, is_active FROM topics ORDER BY topic"),
            (Rows{{"colours", "0"}, {"nouns", "1"}}));
}

// A restore while the desk syncs on another thread: a cycle that runs across it goes on with the
// same device id, file numbers and outbox, and the backup still wins everywhere. The laptop's
// rename of a word added since the backup is pushed first, so the desk may be applying it when
// the restore comes.
TEST_F(RestoreWhileSyncing, ACycleRunningAcrossTheRestoreChangesNothingOfThat) {
  laptop.run("UPDATE words SET word = 'nueve' WHERE word = 'seis'");
  laptop.sync_with(*target);
  std::atomic<bool> restored = false;
  std::thread syncing([&] {
    auto own_target = folder(folder_dir.path());
    while (!restored) desk.sync_with(*own_target);
  });
  const auto restore = keeper->restore(backup_file);
  restored = true;
  syncing.join();
  ASSERT_TRUE(restore) << restore.error().message;
  EXPECT_EQ(desk.rows("SELECT device_id FROM sync_state"), desk_id);

  sync_everywhere();
  EXPECT_EQ(words_of(desk.visible_state()), words_of(backed_up));
}

// With sync off, a restore brings the backup's own sync records back, as it always did.
TEST(RestoreWithSyncOff, KeepsNothing) {
  Computer desk("desk");
  ASSERT_TRUE(stop_recording(*desk.db));
  add(desk, "uno", "one");
  auto keeper = testing::backups_of(desk);
  auto saved = keeper->back_up_now();
  ASSERT_TRUE(saved);
  const auto records = desk.rows("SELECT * FROM sync_state");
  desk.run("UPDATE sync_state SET next_number = 7");
  add(desk, "dos", "two");
  ASSERT_TRUE(keeper->restore(saved->file));
  EXPECT_EQ(desk.rows("SELECT * FROM sync_state"), records);
  EXPECT_EQ(desk.rows("SELECT count(*) FROM sync_outbox"), (Rows{{"0"}}));
  EXPECT_EQ(desk.rows("SELECT word FROM words"), (Rows{{"uno"}}));
}

}  // namespace
}  // namespace lumaquill::sync

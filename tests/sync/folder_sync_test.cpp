/*
 * Checks sync between simulated computers through a real folder target, covering the exchange of
 * each kind of change, encryption with a passphrase, damaged or foreign change files, a data
 * folder copied to another computer, and path checks in the folder target. Each test builds
 * Computer objects with their own stores, makes changes in SQL or through the word and grading
 * functions, and calls sync_with against a shared Target. The results are compared through
 * visible_state, plain rows, or the sync outcome's counters and problem list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "db/words.h"
#include "memory/grading.h"
#include "sync/change_file.h"
#include "sync/folder_target.h"
#include "sync/format_file.h"
#include "sync_computers.h"
#include "temp_dir.h"

namespace lumaquill::sync {
namespace {

namespace fs = std::filesystem;
using testing::Computer;

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions that return
// void.
std::unique_ptr<Target> folder(const fs::path& path) {
  auto target = open_folder_target(path);
  EXPECT_TRUE(target);
  return std::move(*target);
}

// An ASSERT failure here stops only this helper, not the calling test.
void add(Computer& computer, const std::string& word, const std::string& meaning) {
  auto connection = computer.db->lock();
  ASSERT_TRUE(db::add_word(**connection, word, meaning, "verbs"));
}

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Reads in binary mode so the bytes compared are exactly what is on disk.
  return {std::istreambuf_iterator<char>(in), {}};
}

// Words, an edit, a deletion, a topic switch and grades made on two computers reach each other
// through a real folder, and the edit that changed one field leaves the other field's edit alone.
TEST(FolderSync, TwoComputersExchangeEveryKindOfChange) {
  testing::TempDir dir;
  auto target = folder(dir.path());
  Computer desk("desk"), laptop("laptop");
  add(desk, "casa", "house");
  add(desk, "perro", "dog");
  desk.run("UPDATE topics SET is_active = 1 WHERE topic = 'verbs'");
  {
    auto connection = desk.db->lock();
    const auto id = std::stoll(testing::query_rows(**connection,
                                                   "SELECT id FROM words WHERE word = 'casa'")[0][0]);
    ASSERT_TRUE(memory::grade_word(**connection, id, fsrs::Grade::good, 1'767'225'600));
  }
  // The desk pushes first, so the laptop's sync below both pulls the desk's files and counts two
  // devices on the target.
  EXPECT_EQ(desk.sync_with(*target).pushed, 11);
  const auto first = laptop.sync_with(*target);
  EXPECT_EQ(first.devices, 2);
  EXPECT_EQ(laptop.visible_state(), desk.visible_state());

  // The laptop edits the meaning of casa while the desk edits its topic.
  laptop.run("UPDATE words SET meaning = 'home' WHERE word = 'casa'");
  // Assigning the meaning to itself leaves its value as it was; the expected row at the end keeps
  // the laptop's 'home' with the desk's 'nouns'.
  desk.run("UPDATE words SET topic = 'nouns', meaning = meaning WHERE word = 'casa'");
  // The desk deletes perro while the laptop edits it; the final rows hold only casa, so the
  // deletion outlasts the edit.
  desk.run("DELETE FROM words WHERE word = 'perro'");
  laptop.run("UPDATE words SET meaning = 'hound' WHERE word = 'perro'");
  // Two rounds let each computer see files the other pushed after its own sync in the first round.
  for (int round = 0; round < 2; ++round) {
    desk.sync_with(*target);
    laptop.sync_with(*target);
  }
  EXPECT_EQ(laptop.visible_state(), desk.visible_state());
  EXPECT_EQ(desk.rows("SELECT word, meaning, topic FROM words"),
            (std::vector<std::vector<std::string>>{{"casa", "home", "nouns"}}));
}

// With encryption on, no word or meaning appears in any byte on the target; a wrong passphrase
// is refused with the exact text and nothing is applied.
TEST(FolderSync, EncryptedTargetHidesWordsAndRefusesAWrongPassphrase) {
  testing::TempDir dir;
  auto target = folder(dir.path());
  auto made = new_target_format(std::string("correct horse"));
  ASSERT_TRUE(made);
  ASSERT_TRUE(target->write_atomically(format_path, write_target_format(made->format)));
  Computer desk("desk"), laptop("laptop");
  // Both strings contain "canary", so finding that substring anywhere on the target would expose
  // the word or the meaning.
  add(desk, "zanahoriacanary", "carrotcanary");
  desk.sync_with(*target, made->key);
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (!entry.is_regular_file()) continue;
    const auto bytes = read_all(entry.path());
    EXPECT_EQ(bytes.find("canary"), std::string::npos) << entry.path();
  }
  // The format file is read back from the target rather than reused from memory, so unlock works
  // on what was actually stored.
  auto format = read_target_format(*target->read(format_path, 4096));
  ASSERT_TRUE(format);
  auto wrong = unlock(*format, std::string("wrong horse"));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().message, "wrong passphrase for this sync target");
  auto right = unlock(*format, std::string("correct horse"));
  ASSERT_TRUE(right);
  laptop.sync_with(*target, *right);
  EXPECT_EQ(laptop.rows("SELECT word, meaning FROM words"),
            (std::vector<std::vector<std::string>>{{"zanahoriacanary", "carrotcanary"}}));
}

// One way of spoiling a change file: name becomes the test name, spoil rewrites the file on disk,
// and error is the exact problem text the sync must report.
struct BadFile {
  const char* name;
  void (*spoil)(const fs::path& file);
  const char* error;
};

const BadFile bad_files[] = {
    {"truncated",
     [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) - 5); },
     "it is damaged"},
    {"altered",
     [](const fs::path& file) {
       auto bytes = read_all(file);
       // XOR with 0x55 changes the third byte from the end but keeps the size, so only a content
       // check can notice it.
       bytes[bytes.size() - 3] ^= 0x55;
       std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
     },
     "it is damaged"},
    {"too large", [](const fs::path& file) { fs::resize_file(file, (64ULL << 20) + 1); },
     "larger than 64 MiB"},
    {"newer format",
     [](const fs::path& file) {
       std::ofstream(file, std::ios::binary | std::ios::trunc) << "{\"format\":2,\"sealed\":false}\n";
     },
     "made by a newer LumaQuill (format 2): update LumaQuill to sync"},
};

class BadFiles : public ::testing::TestWithParam<BadFile> {};

// A bad file applies nothing, holds back the same computer's later files, names the file and the
// computer, and another computer's files still apply.
TEST_P(BadFiles, ApplyNothingAndHoldBackLaterFiles) {
  testing::TempDir dir;
  auto target = folder(dir.path());
  Computer desk("desk"), office("office"), laptop("laptop");
  add(desk, "uno", "one");
  desk.sync_with(*target);
  add(desk, "dos", "two");
  desk.sync_with(*target);
  add(office, "tres", "three");
  office.sync_with(*target);
  // The desk pushed twice, so it has files 1 and 2. Spoiling file 1 must also hold back file 2
  // (dos), while the office's file (tres) still applies.
  const auto desk_id = desk.rows("SELECT device_id FROM sync_state")[0][0];
  const auto path = change_file_path(desk_id, 1);
  GetParam().spoil(dir.path() / path);

  const auto outcome = laptop.sync_with(*target);
  ASSERT_EQ(outcome.problems.size(), 1u);
  EXPECT_EQ(outcome.problems[0].path, path);
  EXPECT_EQ(outcome.problems[0].device_id, desk_id);
  EXPECT_EQ(outcome.problems[0].error, GetParam().error);
  EXPECT_EQ(laptop.rows("SELECT word FROM words"),
            (std::vector<std::vector<std::string>>{{"tres"}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadFiles, ::testing::ValuesIn(bad_files),
                         [](const auto& test) {
                           std::string name = test.param.name;
                           // Spaces become underscores because gtest test names cannot contain
                           // spaces, e.g. "too large" gives too_large.
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// A data folder copied to a second computer: the copy finds files under its id that it never
// wrote, takes a new id, and the words of both reach a third computer.
TEST(FolderSync, CopiedDataFolderTakesANewDeviceId) {
  testing::TempDir dir;
  auto target = folder(dir.path());
  Computer desk("desk");
  add(desk, "uno", "one");
  desk.sync_with(*target);
  // The copy starts from the desk's data, so it begins with the desk's device id.
  Computer copy("copy", &desk);
  add(desk, "dos", "two");
  // The desk pushes another file under the shared id after the copy was made, so the copy later
  // finds a file under that id that it never wrote.
  desk.sync_with(*target);
  add(copy, "tres largo", "three");
  const auto renewed = copy.sync_with(*target);
  EXPECT_TRUE(renewed.took_new_device_id);
  EXPECT_NE(copy.rows("SELECT device_id FROM sync_state"),
            desk.rows("SELECT device_id FROM sync_state"));
  desk.sync_with(*target);
  Computer laptop("laptop");
  laptop.sync_with(*target);
  EXPECT_EQ(laptop.rows("SELECT word FROM words ORDER BY word"),
            (std::vector<std::vector<std::string>>{{"dos"}, {"tres largo"}, {"uno"}}));
}

// Paths from the target never lead out of it.
TEST(FolderTarget, RefusesPathsThatLeaveTheFolder) {
  // Refuses the empty path, absolute paths, climbing with "..", empty or "." segments, a trailing
  // slash and backslashes.
  for (const char* path : {"", "/etc/passwd", "../x", "a/../../x", "a//b", "./a", "a/", "a\\b"}) {
    EXPECT_FALSE(is_safe_relative_path(path)) << path;
  }
  EXPECT_TRUE(is_safe_relative_path("LumaQuill/devices/x/00000001.lqc"));
  testing::TempDir dir, outside;
  fs::create_directories(dir.path() / "LumaQuill");
  // The devices folder is a symlink to a folder outside the target, so a write or read through it
  // must fail and the outside folder must stay empty.
  fs::create_directory_symlink(outside.path(), dir.path() / "LumaQuill" / "devices");
  auto target = folder(dir.path());
  EXPECT_FALSE(target->write_atomically("LumaQuill/devices/a.lqc", "x"));
  EXPECT_FALSE(target->read("LumaQuill/devices/a.lqc", 10));
  EXPECT_TRUE(fs::is_empty(outside.path()));
}

}  // namespace
}  // namespace lumaquill::sync

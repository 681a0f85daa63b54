#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "db/words.h"
#include "sync/change_file.h"
#include "sync_computers.h"

namespace lumaquill::sync {
namespace {

using testing::Computer;
using testing::MemoryTarget;
using Files = std::shared_ptr<std::map<std::string, std::string>>;
using Rows = std::vector<std::vector<std::string>>;

// A target whose writes the push never hears back from: the file lands or not, and the push gets
// an error, so the store is left as a process killed right after the write would leave it.
class UnansweredWrites : public MemoryTarget {
 public:
  UnansweredWrites(Files files, bool lands) : MemoryTarget(std::move(files)), lands_(lands) {}

  Result<void> write_atomically(std::string_view path, std::string_view bytes) override {
    if (lands_) {
      EXPECT_TRUE(MemoryTarget::write_atomically(path, bytes));
    }
    return Error{"the connection was lost"};
  }

 private:
  bool lands_;
};

void add(Computer& computer, const std::string& word, const std::string& meaning) {
  auto connection = computer.db->lock();
  ASSERT_TRUE(db::add_word(**connection, word, meaning, "verbs"));
}

std::string device_id(Computer& computer) {
  return computer.rows("SELECT device_id FROM sync_state").at(0).at(0);
}

// A cycle whose push is interrupted, then the end of the process: the next start opens the store
// afresh.
void interrupted_cycle(Computer& computer, const Files& files, bool lands) {
  UnansweredWrites target(files, lands);
  EXPECT_FALSE(run_cycle(*computer.db, target, std::nullopt, computer.name, Computer::now_ms()));
  computer.db.reset();
  computer.db = computer.database.start_shared();
}

// The changes of `device`'s files on the target, in order.
std::vector<Change> changes_of(const Files& files, const std::string& device) {
  std::vector<Change> changes;
  for (const auto& [path, bytes] : *files) {
    const auto name = parse_change_file_path(path);
    if (!name || name->device != device) continue;
    auto file = read_change_file(bytes, std::nullopt);
    EXPECT_TRUE(file) << path;
    if (file) changes.insert(changes.end(), file->changes.begin(), file->changes.end());
  }
  return changes;
}

struct Interruption {
  const char* name;
  bool lands;            // the file reached the target
  bool recording_begun;  // the push had begun recording the file as written
};

void PrintTo(const Interruption& interruption, std::ostream* out) { *out << interruption.name; }

class InterruptedPush : public ::testing::TestWithParam<Interruption> {};

// The next cycle finishes the push (or writes the file again under the same number) with the same
// device id, and another computer gets each change once.
TEST_P(InterruptedPush, NextCycleKeepsTheDeviceIdAndSendsEachChangeOnce) {
  const auto files = std::make_shared<std::map<std::string, std::string>>();
  MemoryTarget target(files);
  Computer desk("desk"), laptop("laptop");
  add(desk, "uno", "one");
  desk.sync_with(target);
  const std::string id = device_id(desk);
  add(desk, "dos", "two");
  add(desk, "tres", "three");
  interrupted_cycle(desk, files, GetParam().lands);
  if (GetParam().recording_begun) {
    // The first step of recording it: the number moves on and the file is noted, while its rows
    // are still in the outbox.
    desk.run("UPDATE sync_state SET next_number = next_number + 1");
    desk.run("INSERT INTO sync_written (number, size) SELECT number, size FROM sync_pushing");
  }

  EXPECT_FALSE(desk.sync_with(target).took_new_device_id);
  EXPECT_EQ(device_id(desk), id);
  EXPECT_EQ(desk.rows("SELECT (SELECT count(*) FROM sync_outbox), (SELECT count(*) FROM "
                      "sync_pushing), (SELECT next_number FROM sync_state)"),
            (Rows{{"0", "0", "3"}}));
  std::vector<std::string> paths;
  for (const auto& entry : *files) paths.push_back(entry.first);
  EXPECT_EQ(paths, (std::vector<std::string>{change_file_path(id, 1), change_file_path(id, 2)}));
  const auto changes = changes_of(files, id);
  for (const auto& change : changes) {
    EXPECT_EQ(std::count(changes.begin(), changes.end(), change), 1);
  }

  EXPECT_EQ(laptop.sync_with(target).devices, 2);
  EXPECT_EQ(laptop.rows("SELECT word FROM words ORDER BY word"),
            (Rows{{"dos"}, {"tres"}, {"uno"}}));
}

const Interruption interruptions[] = {
    {"before_the_file_landed", false, false},
    {"after_the_file_landed", true, false},
    {"while_recording_the_file", true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, InterruptedPush, ::testing::ValuesIn(interruptions),
                         [](const auto& test) { return std::string(test.param.name); });

class InterruptedPushBesideACopy : public ::testing::TestWithParam<bool> {};

// A copy of the data folder that, not yet seeing this computer's file, writes the same number
// itself: this computer finds a file it did not mean to write, takes a new device id, and nothing
// of either is lost.
TEST_P(InterruptedPushBesideACopy, IsStillTakenForACopy) {
  const auto files = std::make_shared<std::map<std::string, std::string>>();
  MemoryTarget target(files);
  Computer desk("desk");
  add(desk, "uno", "one");
  desk.sync_with(target);
  Computer copy("copy", &desk);
  const std::string id = device_id(desk);
  add(desk, "dos", "two");
  interrupted_cycle(desk, files, GetParam());
  add(copy, "seis", "six");
  MemoryTarget copy_view(files);
  copy_view.hidden = {change_file_path(id, 2)};
  EXPECT_FALSE(copy.sync_with(copy_view).took_new_device_id);

  EXPECT_TRUE(desk.sync_with(target).took_new_device_id);
  EXPECT_NE(device_id(desk), id);
  Computer laptop("laptop");
  laptop.sync_with(target);
  EXPECT_EQ(laptop.rows("SELECT word FROM words ORDER BY word"),
            (Rows{{"dos"}, {"seis"}, {"uno"}}));
}

INSTANTIATE_TEST_SUITE_P(DeskFile, InterruptedPushBesideACopy, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "landed" : "never_landed"; });

// Another file of the same size in place of the one this computer wrote is not taken for its own:
// recording it would drop changes that no file holds.
TEST(InterruptedPush, AnotherFileOfTheSameSizeIsNotTakenForItsOwn) {
  const auto files = std::make_shared<std::map<std::string, std::string>>();
  MemoryTarget target(files);
  Computer desk("desk");
  add(desk, "uno", "one");
  const std::string id = device_id(desk);
  interrupted_cycle(desk, files, true);
  std::string& landed = (*files)[change_file_path(id, 1)];
  landed.back() = static_cast<char>(landed.back() ^ 1);

  EXPECT_TRUE(desk.sync_with(target).took_new_device_id);
  Computer laptop("laptop");
  laptop.sync_with(target);
  EXPECT_EQ(laptop.rows("SELECT word FROM words"), (Rows{{"uno"}}));
}

}  // namespace
}  // namespace lumaquill::sync

/*
 * Checks that a change committed by a process killed before it could push still reaches the
 * target. For each kind of change, a forked child opens the desk's store, commits the change,
 * signals over a pipe and is killed with SIGKILL. The parent then reopens the store as a new start
 * of the application. A fresh SyncService pushes the outbox, and the laptop and desk must end up
 * showing exactly what the child left.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "clock/clock.h"
#include "db/statement.h"
#include "db/words.h"
#include "fake_app_handle.h"
#include "memory/grading.h"
#include "schema/schema.h"
#include "sync/folder_target.h"
#include "sync/sync_service.h"
#include "sync_computers.h"
#include "temp_dir.h"

namespace lumaquill::sync {
namespace {

using testing::Computer;

// Steps the query once: a false step means no row, which is reported as an error naming the word;
// otherwise the first column is the id.
Result<std::int64_t> id_of(db::Connection& connection, const std::string& word) {
  auto row = db::prepare_bound(connection, "SELECT id FROM words WHERE word = ?1", word);
  if (!row) return row.error();
  auto found = row->step();
  if (!found) return found.error();
  if (!*found) return Error{"no word " + word};
  return row->integer(0);
}

struct KilledChange {
  const char* name;
  // The lambdas in the table have no captures, so they convert to this plain function pointer.
  Result<void> (*change)(db::Connection& connection);
};

// Each change as the command (or another program) makes it, on the words casa and perro of the
// topic nouns, perro graded once.
const KilledChange killed_changes[] = {
    {"add", [](db::Connection& c) { return db::add_word(c, "gato", "cat", "nouns"); }},
    {"edit",
     [](db::Connection& c) -> Result<void> {
       auto id = id_of(c, "casa");
       if (!id) return id.error();
       return db::update_word(c, *id, "casa", "home");
     }},
    {"delete",
     [](db::Connection& c) -> Result<void> {
       auto id = id_of(c, "perro");
       if (!id) return id.error();
       return db::delete_word(c, *id);
     }},
    {"grade",
     [](db::Connection& c) -> Result<void> {
       auto id = id_of(c, "casa");
       if (!id) return id.error();
       auto graded = memory::grade_word(c, *id, fsrs::Grade::hard, 1'767'312'000);
       if (!graded) return graded.error();
       return {};
     }},
    {"undo",
     [](db::Connection& c) -> Result<void> {
       auto id = id_of(c, "perro");
       if (!id) return id.error();
       // perro was graded once in the test's setup, so the undo has a review to take back.
       auto undone = memory::undo_grade(c, *id);
       if (!undone) return undone.error();
       return {};
     }},
    {"topic switch",
     [](db::Connection& c) -> Result<void> {
       auto switched = db::toggle_topic(c, "nouns");
       if (!switched) return switched.error();
       return {};
     }},
    {"another program",
     [](db::Connection& c) {
       // Raw SQL outside the word functions, changing two fields in one statement; the outbox
       // check in the test holds for this case too.
       return db::execute(c,
                          "UPDATE words SET meaning = 'hound', topic = 'animals' "
                          "WHERE word = 'perro'");
     }},
};

SecretStore no_secrets() {
  // The first callable always fails with "no such item", the second reports success without
  // keeping anything, and the third does nothing.
  return {[](const std::string&) -> Result<std::string> { return Error{"no such item"}; },
          [](const std::string&, const std::string&) -> Result<void> { return {}; },
          [](const std::string&) {}};
}

TargetKinds folders() {
  // Folder targets open at options.location and ignore the optional string; the second kind is
  // always refused with an error.
  return {[](const TargetOptions& options, const std::optional<std::string>&)
              -> Result<std::unique_ptr<Target>> { return open_folder_target(options.location); },
          [](const std::string&) -> Result<void> { return Error{"no WebDAV here"}; }};
}

// The sync service of one start of the application on `db`.
std::unique_ptr<SyncService> service_on(std::shared_ptr<db::DbState> db) {
  return std::make_unique<SyncService>(std::make_shared<testing::FakeAppHandle>(), std::move(db),
                                       clock::system_clock(), no_secrets(), folders(), "desk");
}

// Runs `change` in a child process on the store `file`, as a start of the application would, and
// kills it with SIGKILL once the change is committed: its push, due seconds later, never comes.
void make_change_and_die(const std::filesystem::path& file, const KilledChange& killed) {
  // The pipe carries one byte from the child after its change commits, so the kill can never land
  // before the commit.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::close(ready[0]);
    auto connection = db::open(file);
    // _exit skips the at-exit handlers and buffered output copied from the test process. A failed
    // step leaves no byte in the pipe, so changed is false.
    if (!connection || !schema::init(*connection) || !killed.change(*connection)) _exit(1);
    if (::write(ready[1], "x", 1) != 1) _exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  const bool changed = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(changed) << "the child could not make the change";
  // A child that had already exited with 1 would not count as signaled, so this separates a kill
  // from a failure inside the child.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

class KilledBeforePush : public ::testing::TestWithParam<KilledChange> {};

// A change committed by a process killed before its push is in the outbox at the next start,
// which pushes it; another computer then shows exactly what the killed process left.
TEST_P(KilledBeforePush, NextStartPushesTheChange) {
  testing::TempDir folder;
  auto target = open_folder_target(folder.path());
  ASSERT_TRUE(target);
  Computer desk("desk"), laptop("laptop");
  {
    auto connection = desk.db->lock();
    ASSERT_TRUE(db::add_word(**connection, "casa", "house", "nouns"));
    ASSERT_TRUE(db::add_word(**connection, "perro", "dog", "nouns"));
    auto perro = id_of(**connection, "perro");
    ASSERT_TRUE(perro);
    ASSERT_TRUE(memory::grade_word(**connection, *perro, fsrs::Grade::good, 1'767'225'600));
  }
  {
    // The first run configures the folder target through the service itself and syncs, so the
    // target settings come from update rather than from sync_with.
    auto first_run = service_on(desk.db);
    SyncOptions options;
    options.target = TargetOptions{TargetOptions::Kind::folder, folder.path().string(), ""};
    options.device_name = "desk";
    ASSERT_TRUE(first_run->update(options, std::nullopt, std::nullopt));
    ASSERT_TRUE(first_run->sync_now());
  }
  // Both computers must agree before the kill, so any difference afterwards comes from the killed
  // change.
  laptop.sync_with(**target);
  const auto before = desk.visible_state();
  ASSERT_EQ(laptop.visible_state(), before);
  desk.db.reset();  // the first run ends: no connection to the store crosses the fork

  make_change_and_die(desk.database.file(), GetParam());

  desk.db = desk.database.start_shared();
  const auto left = desk.visible_state();
  EXPECT_NE(left, before);
  // A non-empty outbox shows the change was recorded but never pushed.
  EXPECT_NE(desk.rows("SELECT count(*) FROM sync_outbox"),
            (std::vector<std::vector<std::string>>{{"0"}}));
  {
    // The second run gets no options, so sync_now has to rely on what the first run's update kept
    // in the store.
    auto second_run = service_on(desk.db);
    auto pushed = second_run->sync_now();
    ASSERT_TRUE(pushed) << pushed.error().message;
    EXPECT_GT(pushed->pushed, 0);
  }
  // Two rounds let each computer receive what the other pushed during the first round.
  for (int round = 0; round < 2; ++round) {
    laptop.sync_with(**target);
    desk.sync_with(**target);
  }
  EXPECT_EQ(laptop.visible_state(), left);
  EXPECT_EQ(desk.visible_state(), left);
}

INSTANTIATE_TEST_SUITE_P(Changes, KilledBeforePush, ::testing::ValuesIn(killed_changes),
                         [](const auto& test) {
                           std::string name = test.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
}  // namespace lumaquill::sync

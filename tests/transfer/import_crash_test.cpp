#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "test_database.h"
#include "transfer/import_words.h"

namespace lumaquill {
namespace {

constexpr int row_count = 150'000;

// A child process imports a large list into a real file and is killed with SIGKILL after
// `delay`; the file must then hold all of the rows or none, and pass SQLite's integrity check.
// Returns the number of words found.
std::string kill_during_import(const testing::TestDatabase& store,
                               const std::vector<models::NewWord>& rows,
                               std::chrono::milliseconds delay) {
  int started[2];
  if (pipe(started) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(started[0]);
    auto connection = db::open(store.file());
    if (!connection) _exit(2);
    const char ready = 1;
    if (write(started[1], &ready, 1) != 1) _exit(3);
    auto imported = transfer::import_words(*connection, rows);
    _exit(imported ? 0 : 4);
  }
  close(started[1]);
  char ready = 0;
  const bool child_started = read(started[0], &ready, 1) == 1;
  close(started[0]);
  std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (!child_started) return "child did not start";

  auto connection = store.start();
  EXPECT_EQ(testing::query_rows(connection, "PRAGMA integrity_check")[0][0], "ok");
  return testing::query_rows(connection, "SELECT count(*) FROM words")[0][0];
}

TEST(ImportCrash, AKilledImportLeavesAllRowsOrNone) {
  std::vector<models::NewWord> rows;
  for (int i = 0; i < row_count; ++i) {
    rows.push_back({"word " + std::to_string(i), "meaning " + std::to_string(i), "crash"});
  }
  const std::string all = std::to_string(row_count);
  for (const int delay : {5, 40, 120, 250, 400, 700, 1500}) {
    testing::TestDatabase store;
    store.start();  // the schema is there before the child opens the file
    const std::string found = kill_during_import(store, rows, std::chrono::milliseconds(delay));
    EXPECT_TRUE(found == "0" || found == all) << "killed after " << delay << " ms: " << found;
  }
}

}  // namespace
}  // namespace lumaquill

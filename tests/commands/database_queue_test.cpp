#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "commands/database_queue.h"
#include "db/db_state.h"

namespace lumaquill::commands {
namespace {

// Arrival order is what the UI sees today: a change and the read after it are never swapped.
// Whatever is still queued when the queue goes runs first, so no call is left unanswered.
TEST(DatabaseQueue, RunsEveryTaskInArrivalOrderWithItsOwnDeadline) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::chrono::steady_clock::time_point> seen;  // only the queue's thread writes
  {
    auto queue = DatabaseQueue::start();
    ASSERT_TRUE(queue.ok());
    for (int task = 0; task < 200; ++task) {
      (*queue)->submit(start + std::chrono::milliseconds(task),
                       [&seen] { seen.push_back(db::CommandDeadline::current().value()); });
    }
  }
  ASSERT_EQ(seen.size(), 200u);
  for (int task = 0; task < 200; ++task) {
    EXPECT_EQ(seen[static_cast<std::size_t>(task)], start + std::chrono::milliseconds(task));
  }
  EXPECT_FALSE(db::CommandDeadline::current().has_value());
}

// A long task lets the commands that arrived meanwhile run between its steps; anywhere but on the
// queue's thread that would run them beside the queue's own, so it does nothing there.
TEST(DatabaseQueue, RunWaitingRunsTheTasksQueuedSoFarOnlyFromTheQueuesThread) {
  std::vector<std::string> seen;  // only the queue's thread writes
  {
    auto started = DatabaseQueue::start();
    ASSERT_TRUE(started.ok());
    DatabaseQueue* queue = started->get();
    queue->run_waiting();  // the test's thread: nothing to run, nothing run
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    queue->submit(later, [&seen, queue, later] {
      seen.push_back("long: first step");
      queue->submit(later, [&seen] { seen.push_back("arrived meanwhile"); });
      queue->run_waiting();
      queue->submit(later, [&seen] { seen.push_back("arrived after"); });
      seen.push_back("long: last step");
    });
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"long: first step", "arrived meanwhile",
                                            "long: last step", "arrived after"}));
}

}  // namespace
}  // namespace lumaquill::commands

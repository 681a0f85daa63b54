#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace
}  // namespace lumaquill::commands

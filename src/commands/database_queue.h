#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "result.h"

namespace lumaquill::commands {

// Runs the database commands on a thread of their own, one at a time in the order they arrived,
// so a database that another process holds locked keeps only them waiting. Each runs with the
// deadline it was given at arrival in scope (db::CommandDeadline), so a command's wait is bounded
// by its own deadline, not by the commands queued before it. Tasks still queued when the queue is
// destroyed run first, so every call is answered; a task must not destroy the queue it runs on.
class DatabaseQueue {
 public:
  using Task = std::function<void()>;

  // Starts the thread. Fails with "failed to spawn thread".
  static Result<std::shared_ptr<DatabaseQueue>> start();

  DatabaseQueue(const DatabaseQueue&) = delete;
  DatabaseQueue& operator=(const DatabaseQueue&) = delete;
  ~DatabaseQueue();

  // Queues `task` to run with `deadline` in scope. Any thread.
  void submit(std::chrono::steady_clock::time_point deadline, Task task);

  // Runs the tasks queued before this call, each with its own deadline in scope, and returns.
  // A long task on this queue calls it between its steps, so that the commands that arrived
  // meanwhile are not kept waiting for all of it; on any other thread it does nothing.
  void run_waiting();

 private:
  struct Entry {
    std::chrono::steady_clock::time_point deadline;
    Task task;
  };

  DatabaseQueue() = default;
  void run();
  static void run_one(Entry& entry);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Entry> entries_;  // guarded by mutex_
  bool closing_ = false;       // guarded by mutex_
  std::thread thread_;
};

}  // namespace lumaquill::commands

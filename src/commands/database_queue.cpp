#include "commands/database_queue.h"

#include <exception>
#include <utility>

#include "db/db_state.h"

namespace lumaquill::commands {

Result<std::shared_ptr<DatabaseQueue>> DatabaseQueue::start() {
  std::shared_ptr<DatabaseQueue> queue(new DatabaseQueue());
  try {
    queue->thread_ = std::thread([raw = queue.get()] { raw->run(); });
  } catch (const std::exception&) {
    // std::system_error when the system refuses a thread, std::bad_alloc for its bookkeeping.
    return Error{"failed to spawn thread"};
  }
  return queue;
}

DatabaseQueue::~DatabaseQueue() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void DatabaseQueue::submit(std::chrono::steady_clock::time_point deadline, Task task) {
  {
    std::lock_guard lock(mutex_);
    entries_.push_back(Entry{deadline, std::move(task)});
  }
  changed_.notify_one();
}

void DatabaseQueue::run_one(Entry& entry) {
  const db::CommandDeadline in_scope(entry.deadline);
  try {
    entry.task();
  } catch (...) {
    // Nothing may end the thread: the commands after this one still need their answers.
  }
}

void DatabaseQueue::run() {
  for (;;) {
    Entry entry;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !entries_.empty() || closing_; });
      if (entries_.empty()) return;
      entry = std::move(entries_.front());
      entries_.pop_front();
    }
    run_one(entry);
  }
}

void DatabaseQueue::run_waiting() {
  // Elsewhere the tasks would run beside the queue's own, which runs them one at a time.
  if (std::this_thread::get_id() != thread_.get_id()) return;
  std::deque<Entry> waiting;
  {
    std::lock_guard lock(mutex_);
    waiting.swap(entries_);
  }
  for (auto& entry : waiting) run_one(entry);
}

}  // namespace lumaquill::commands

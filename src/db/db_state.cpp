#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "db/db_state.h"

namespace lumaquill::db {

namespace {

thread_local std::optional<std::chrono::steady_clock::time_point> command_deadline;

// Whole milliseconds left until `deadline`, rounded up, so a wait never ends before it.
int milliseconds_until(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
          .count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

}  // namespace

CommandDeadline::CommandDeadline(std::chrono::steady_clock::time_point deadline)
    : outer_(std::exchange(command_deadline, deadline)) {}

CommandDeadline::~CommandDeadline() { command_deadline = outer_; }

std::optional<std::chrono::steady_clock::time_point> CommandDeadline::current() {
  return command_deadline;
}

DbState::DbState(Connection connection) : connection_(std::move(connection)) {}

DbState::DbState(Opening) : connection_(nullptr), open_(false) {}

std::shared_ptr<DbState> DbState::opening() {
  return std::shared_ptr<DbState>(new DbState(Opening{}));
}

void DbState::provide(Result<Connection> opened) {
  if (opened) {
    auto guard = connection_.lock();
    if (guard) **guard = std::move(opened).value();
  }
  {
    std::lock_guard lock(opening_mutex_);
    if (!opened) open_failure_ = opened.error();
    open_.store(true, std::memory_order_release);
  }
  opened_.notify_all();
}

Result<void> DbState::wait_until_open(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (!open_.load(std::memory_order_acquire)) {
    std::unique_lock lock(opening_mutex_);
    const auto is_open = [this] { return open_.load(std::memory_order_acquire); };
    if (!deadline) {
      opened_.wait(lock, is_open);
    } else if (!opened_.wait_until(lock, *deadline, is_open)) {
      return Error{sqlite3_errstr(SQLITE_BUSY)};
    }
  }
  // Written before open_ became true, and never again.
  if (open_failure_) return *open_failure_;
  return {};
}

Result<PoisonableMutex<Connection>::Guard> DbState::lock() {
  waiting_.fetch_add(1, std::memory_order_relaxed);
  struct Arrived {
    std::atomic<int>& waiting;
    ~Arrived() { waiting.fetch_sub(1, std::memory_order_relaxed); }
  } arrived{waiting_};
  const auto deadline = CommandDeadline::current();
  if (auto open = wait_until_open(deadline); !open) return open.error();
  if (!deadline) {
    auto guard = connection_.lock();
    if (guard) sqlite3_busy_timeout((*guard)->get(), static_cast<int>(busy_wait.count()));
    return guard;
  }
  // The same text SQLite gives when the file lock outlasts the wait, so the UI sees one error.
  auto guard = connection_.lock_until(*deadline, Error{sqlite3_errstr(SQLITE_BUSY)});
  // A zero timeout still lets a statement run on a free file; it only stops the waiting.
  if (guard) sqlite3_busy_timeout((*guard)->get(), milliseconds_until(*deadline));
  return guard;
}

}  // namespace lumaquill::db

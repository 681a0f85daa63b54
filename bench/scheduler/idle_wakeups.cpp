// Idle wake-ups of the reminder thread: the real scheduler on a real database with reminders off
// (a new database), watched for a while through the kernel's per-thread context-switch counters.
// A thread that is truly blocked is never switched in, so the target is 0. A control thread that
// sleeps in one-second steps runs beside it in the same process, to show that the count sees
// wake-ups when there are some.
//
// Usage: lumaquill_bench_scheduler_idle [seconds]   (default 60)
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app_handle.h"
#include "db/db_state.h"
#include "scheduler/notification_scheduler.h"
#include "schema/schema.h"
#include "thread_activity.h"

namespace {

using namespace lumaquill;

class CountingAppHandle : public AppHandle {
 public:
  std::shared_ptr<Window> window(const std::string&) override { return nullptr; }
  Result<void> create_tray(TrayConfig) override { return {}; }
  void exit(int) override {}
  void emit_event(const std::string&, const std::string&) override {}
  void show_notification(const std::string&, const std::string&) override { ++notifications; }
  void spawn(std::function<void()> task) override { task(); }

  std::atomic<int> notifications = 0;
};

int fail(const char* what, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", what, why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  if (seconds <= 0) return fail("usage", "lumaquill_bench_scheduler_idle [seconds]");

  char directory[] = "/tmp/lumaquill-bench-XXXXXX";
  if (mkdtemp(directory) == nullptr) return fail("temporary directory", "mkdtemp failed");
  auto connection = db::open(std::filesystem::path(directory) / "lumaquill.db");
  if (!connection) return fail("open", connection.error().message);
  if (auto initialised = schema::init(*connection); !initialised) {
    return fail("init", initialised.error().message);
  }
  auto database = std::make_shared<db::DbState>(std::move(*connection));
  auto app = std::make_shared<CountingAppHandle>();

  auto before = testing::thread_ids();
  auto scheduler = scheduler::NotificationScheduler::start(app, database);
  if (!scheduler) return fail("start", scheduler.error().message);
  const auto scheduler_task = testing::thread_started_since(before);

  before = testing::thread_ids();
  std::atomic<bool> stop = false;
  std::thread control([&stop] {
    while (!stop) std::this_thread::sleep_for(std::chrono::seconds(1));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto control_task = testing::thread_started_since(before);
  if (scheduler_task.empty() || control_task.empty()) return fail("threads", "not found");

  // Let the scheduler read its settings and settle into its wait before counting.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const auto scheduler_start = testing::thread_wakeups(scheduler_task);
  const auto control_start = testing::thread_wakeups(control_task);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const auto scheduler_wakeups = testing::thread_wakeups(scheduler_task) - scheduler_start;
  const auto control_wakeups = testing::thread_wakeups(control_task) - control_start;

  stop = true;
  control.join();
  std::filesystem::remove_all(directory);

  std::printf("idle wake-ups over %d s, reminders off\n", seconds);
  std::printf("  reminder thread:                 %lld (target 0)\n",
              static_cast<long long>(scheduler_wakeups));
  std::printf("  control thread (1 s sleep loop): %lld (expected about %d)\n",
              static_cast<long long>(control_wakeups), seconds);
  std::printf("  notifications shown:             %d\n", app->notifications.load());
  return scheduler_wakeups == 0 ? 0 : 2;
}

// Command calls as the page might send them: the command name up to the first newline, then the
// arguments text. The database lock is poisoned, so a call that decodes stops at the lock and
// the run measures decoding alone; every call must be answered exactly once, before any lock.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "clock/clock.h"
#include "commands/database_queue.h"
#include "db/db_state.h"
#include "dispatcher.h"
#include "fake_app_handle.h"
#include "managed_state.h"
#include "poisonable_mutex.h"
#include "reminders/options_changed.h"
#include "scheduler/notification_scheduler.h"
#include "schema/schema.h"
#include "user/user_state.h"
#include "version/update_state.h"

namespace {

using namespace lumaquill;

std::shared_ptr<db::DbState> poisoned_database() {
  auto connection = db::open(":memory:");
  if (!connection || !schema::init(*connection)) std::abort();
  auto database = std::make_shared<db::DbState>(std::move(connection).value());
  try {
    auto held = database->lock();
    throw std::runtime_error("poison");
  } catch (const std::runtime_error&) {
  }
  return database;
}

struct World {
  World() {
    state.manage(poisoned_database());
    state.manage(clock::system_clock());
    auto scheduler = std::make_shared<scheduler::NotificationScheduler>(
        std::make_shared<scheduler::WakeChannel>());
    state.manage(scheduler);
    state.manage(std::make_shared<reminders::OptionsChanged>([scheduler] { scheduler->wake(); }));
    state.manage(std::make_shared<user::UserState>());
    state.manage(std::make_shared<version::UpdateState>());
    state.manage(commands::DatabaseQueue::start().value());
  }
  ManagedState state;
  testing::FakeAppHandle app;  // runs login and logout inline; without a client they stop early
};

// One answer, waited for: database commands answer from the queue's thread.
class Answer {
 public:
  Responder responder() {
    return [this](Result<std::string> result) {
      std::lock_guard lock(mutex_);
      ++count_;
      ok_ = result.ok();
      text_ = ok_ ? result.value() : result.error().message;
      arrived_.notify_all();
    };
  }
  void wait() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return count_ > 0; });
  }
  int count() {
    std::lock_guard lock(mutex_);
    return count_;
  }
  bool ok() const { return ok_; }
  const std::string& text() const { return text_; }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  int count_ = 0;
  bool ok_ = false;
  std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  const std::string name(input.substr(0, newline));
  const std::string args(newline == std::string_view::npos ? "" : input.substr(newline + 1));

  Answer answer;
  if (!dispatch(name, args, world.state, world.app, answer.responder())) return 0;
  answer.wait();
  if (answer.count() != 1) std::abort();
  // A decoded call can only have reached the poisoned lock; nothing else may pass for success.
  if (answer.ok()) {
    if (!nlohmann::json::accept(answer.text())) std::abort();
  } else if (answer.text().empty()) {
    std::abort();
  }
  return 0;
}

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "commands/database_queue.h"
#include "dispatch_answers.h"
#include "dispatcher.h"
#include "fake_app_handle.h"
#include "test_database.h"
#include "user/user_state.h"

namespace lumaquill {
namespace {

using namespace std::chrono_literals;
using testing::Answers;

// Another program's connection to the same file, holding it with BEGIN EXCLUSIVE until released.
class OtherConnection {
 public:
  explicit OtherConnection(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &handle_), SQLITE_OK);
    execute("BEGIN EXCLUSIVE");
  }
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;
  ~OtherConnection() { sqlite3_close_v2(handle_); }

  void release() { execute("ROLLBACK"); }

 private:
  void execute(const char* sql) {
    EXPECT_EQ(sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  sqlite3* handle_ = nullptr;
};

class DatabaseLock : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.manage(db_);
    state_.manage(std::make_shared<user::UserState>());
    state_.manage(commands::DatabaseQueue::start().value());
  }

  void call(const std::string& name, const std::string& args, const std::string& label) {
    ASSERT_TRUE(dispatch(name, args, state_, app_, answers_.responder(label))) << name;
  }

  // Seconds from `start` to the answer to `label`, after checking its text.
  double seconds_to(const std::string& label, const std::string& expected,
                    Answers::Clock::time_point start) {
    const auto answer = answers_.wait_for(label);
    EXPECT_EQ(answer.text, expected) << label;
    return std::chrono::duration<double>(answer.at - start).count();
  }

  testing::TestDatabase store_;
  std::shared_ptr<db::DbState> db_ = store_.start_shared();
  Answers answers_;
  ManagedState state_;  // after answers_: its queue finishes before the answers go
  testing::FakeAppHandle app_;
};

constexpr auto locked = "error: database is locked";

// Before, commands ran one by one on the caller's thread: get_user_data waited out every
// database command queued ahead of it, and the third of three gave up only after 15 s.
TEST_F(DatabaseLock, AnotherProcessHoldingTheFileDelaysOnlyEachDatabaseCommandItsOwnWait) {
  OtherConnection other(store_.file());
  const auto start = Answers::Clock::now();
  call("get_topics", "{}", "topics");
  call("add_word", R"({"word":"chien","meaning":"dog","topic":"animals"})", "add");
  call("get_settings", "{}", "settings");
  call("get_user_data", "{}", "user");

  EXPECT_TRUE(answers_.has("user"));
  EXPECT_LT(seconds_to("user", "null", start), 1.0);
  // Each waits about 5 s from its own arrival; generous bounds, as the machine may be busy.
  for (const char* label : {"topics", "add", "settings"}) {
    const double waited = seconds_to(label, locked, start);
    EXPECT_GT(waited, 4.0) << label;
    EXPECT_LT(waited, 9.0) << label;
  }

  other.release();
  call("add_word", R"({"word":"chat","meaning":"cat","topic":"animals"})", "after");
  EXPECT_EQ(answers_.of("after"), "null");
  call("get_topics", "{}", "topics after");
  EXPECT_EQ(answers_.of("topics after"), R"([{"id":1,"topic":"animals","is_active":false}])");
}

// The reminder thread takes the same lock; a command waits for it only until its own deadline.
TEST_F(DatabaseLock, HolderInsideTheProcessKeepsACommandWaitingOnlyUntilItsDeadline) {
  {
    auto held = db_->lock();
    const auto start = Answers::Clock::now();
    call("get_settings", "{}", "while held");
    const double waited = seconds_to("while held", locked, start);
    EXPECT_GT(waited, 4.0);
    EXPECT_LT(waited, 9.0);

    call("get_settings", "{}", "released in time");
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(answers_.has("released in time"));
  }
  EXPECT_EQ(answers_.of("released in time"), R"({"id":1,"interval_minutes":60,"is_active":false})");
}

// The commands that run on the task runtime and use the database give up by the same deadline,
// with the same text, whether the reminder thread holds the lock or another process the file.
TEST_F(DatabaseLock, ImportAndExportGiveUpByTheirDeadlineLikeTheOthers) {
  const std::pair<const char*, const char*> commands[] = {
      {"import_words", R"({"rows":[{"word":"chien","meaning":"dog","topic":"animals"}]})"},
      {"export_words", R"({"topicId":null})"},
  };
  for (const bool by_another_process : {false, true}) {
    std::optional<OtherConnection> other;
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder;
    if (by_another_process) {
      other.emplace(store_.file());
    } else {
      holder = std::thread([this, &held, done = release.get_future()] {
        auto guard = db_->lock();
        held.set_value();
        done.wait();
      });
      held.get_future().wait();
    }
    for (const auto& [name, args] : commands) {
      const auto label = std::string(name) + (by_another_process ? " file" : " lock");
      const auto start = Answers::Clock::now();
      call(name, args, label);
      const double waited = seconds_to(label, locked, start);
      EXPECT_GT(waited, 4.0) << label;
      EXPECT_LT(waited, 9.0) << label;
    }
    release.set_value();
    if (holder.joinable()) holder.join();
  }
  call("get_topics", "{}", "topics after");
  EXPECT_EQ(answers_.of("topics after"), "[]") << "the import left nothing behind";
}

}  // namespace
}  // namespace lumaquill

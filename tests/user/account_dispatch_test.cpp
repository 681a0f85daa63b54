/*
 * Drives the account and update commands through the dispatcher with shared state registered as
 * start-up does, collecting each answer under a label in Answers. ThreadedAppHandle runs spawned
 * tasks on real threads, so the second test can show that a main-thread command is answered within
 * its own dispatch while a login task is still blocked on a slow server. Each test calls
 * manage_state before dispatching anything.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dispatch_answers.h"
#include "dispatcher.h"
#include "fake_app_handle.h"
#include "session_fixture.h"
#include "test_database.h"
#include "version/update_state.h"

namespace lumaquill::testing {
namespace {

// Runs spawned tasks on threads of their own, as the shell's task runtime does.
class ThreadedAppHandle : public FakeAppHandle {
 public:
  ThreadedAppHandle() = default;
  ThreadedAppHandle(const ThreadedAppHandle&) = delete;
  ThreadedAppHandle& operator=(const ThreadedAppHandle&) = delete;
  // Joining here keeps any spawned task from outliving the handle; destruction blocks until every
  // task has finished.
  ~ThreadedAppHandle() override {
    for (auto& task : tasks_) task.join();
  }
  // The thread starts at once, and nothing waits for it until the destructor.
  void spawn(std::function<void()> task) override { tasks_.emplace_back(std::move(task)); }

 private:
  std::vector<std::thread> tasks_;
};

class AccountDispatchTest : public SessionTest {
 protected:
  // The shared state as start-up registers it, with the client of the test's choice.
  void manage_state(const api::ApiClient& client) {
    // The client and token store are copied into shared pointers, so each test can point the
    // client at a server of its choice.
    state.manage(database.start_shared());
    state.manage(std::make_shared<api::ApiClient>(client));
    state.manage(std::make_shared<tokens::TokenStore>(store));
    state.manage(std::make_shared<user::UserState>());
    state.manage(updates);
  }

  void call(const std::string& name, const std::string& args, const std::string& label) {
    // Fails the test, naming the command, when dispatch returns false for it.
    ASSERT_TRUE(dispatch(name, args, state, app, answers.responder(label))) << name;
  }

  TestDatabase database;
  std::shared_ptr<version::UpdateState> updates = std::make_shared<version::UpdateState>();
  ManagedState state;
  Answers answers;
  ThreadedAppHandle app;  // declared last: joins its tasks before the rest goes away
};

TEST_F(AccountDispatchTest, AccountRowsAnswerWithTheirRecords) {
  manage_state(api);
  const std::string ada =
      R"({"id":"7","email":"ada@example.com","role":"user","isEmailVerified":true})";
  // Before any login, user data and the pending update both answer JSON null, and a login without
  // a password is refused before any request reaches the server.
  call("get_user_data", "{}", "nobody yet");
  call("get_pending_update", "{}", "no update");
  call("login", R"({"email":"ada@example.com"})", "login without password");
  EXPECT_EQ(answers.of("nobody yet"), "null");
  EXPECT_EQ(answers.of("no update"), "null");
  const std::string refused = answers.of("login without password");
  EXPECT_NE(refused.find("password"), std::string::npos) << refused;
  EXPECT_TRUE(server.requests().empty());

  // A successful login answers with the record from the server's standing me reply, the same one
  // get_user_data returns afterwards.
  call("login", R"({"email":"ada@example.com","password":"pw"})", "login");
  EXPECT_EQ(answers.of("login"), ada);
  call("get_user_data", "{}", "signed in");
  EXPECT_EQ(answers.of("signed in"), ada);
  call("logout", "{}", "logout");
  EXPECT_EQ(answers.of("logout"), "null");
  call("get_user_data", "{}", "signed out");
  EXPECT_EQ(answers.of("signed out"), "null");

  // Writes a pending update straight into the shared update state through its lock, so
  // get_pending_update has a record to report.
  if (auto pending = updates->lock()) **pending = api::AppConfigs{"0.5.0", true};
  call("get_pending_update", "{}", "update");
  EXPECT_EQ(answers.of("update"), R"({"latestVersion":"0.5.0","showNotification":true})");
}

TEST_F(AccountDispatchTest, MainThreadCommandsAnswerWhileLoginWaitsForTheServer) {
  // The server sits in an optional so the test can destroy it while the login is still waiting.
  std::optional<FakeAccountServer> slow_server(std::in_place);
  ScriptedReply slow{200, envelope(R"({"accessToken":"a","refreshToken":"r"})")};
  slow.delay = std::chrono::minutes(5);  // cut short below by stopping the server
  slow_server->script("POST", "/users/sign-in", slow);
  manage_state(client_for(slow_server->base_url()));

  call("login", R"({"email":"ada@example.com","password":"pw"})", "login");
  call("get_pending_update", "{}", "update");
  // The main-thread command was answered inside its dispatch, while login is still out.
  EXPECT_TRUE(answers.has("update"));
  EXPECT_EQ(answers.of("update"), "null");
  // Login runs on a spawned thread still waiting for the delayed sign-in reply, so it has no
  // answer yet.
  EXPECT_FALSE(answers.has("login"));

  // Stopping the server fails the outstanding request, and the login answer is then an error text.
  slow_server.reset();
  EXPECT_EQ(answers.of("login").substr(0, 7), "error: ");
}

}  // namespace
}  // namespace lumaquill::testing

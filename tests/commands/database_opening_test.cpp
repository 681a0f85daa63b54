#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/database_queue.h"
#include "db/db_state.h"
#include "dispatch_answers.h"
#include "dispatcher.h"
#include "fake_app_handle.h"
#include "test_database.h"

namespace lumaquill {
namespace {

using testing::Answers;

// At start the database opens on the queue while the page already calls: the calls wait for
// it, in the order they came, and so does a user of the database on another thread.
TEST(DatabaseOpening, CallsMadeBeforeTheDatabaseIsOpenWaitAndRunInOrder) {
  testing::TestDatabase store;
  auto database = db::DbState::opening();
  ManagedState state;
  state.manage(database);
  state.manage(commands::DatabaseQueue::start().value());
  testing::FakeAppHandle app;
  Answers answers;
  const auto call = [&](const std::string& name, const std::string& args,
                        const std::string& label) {
    ASSERT_TRUE(dispatch(name, args, state, app, answers.responder(label))) << name;
  };
  const std::string words_of_topic_1 =
      R"({"params":{"topicId":1,"sortField":"word","sortDirection":"asc","search":null}})";

  call("add_word", R"({"word":"one","meaning":"1","topic":"t"})", "first add");
  call("get_words", words_of_topic_1, "read between");
  call("add_word", R"({"word":"two","meaning":"2","topic":"t"})", "second add");
  auto other_thread = std::async(std::launch::async, [&] { return database->lock().ok(); });
  EXPECT_FALSE(answers.has("first add"));  // nothing runs before the database is there

  database->provide(store.start());

  EXPECT_EQ(answers.of("first add"), "null");
  EXPECT_EQ(nlohmann::json::parse(answers.of("read between")).size(), 1u);
  EXPECT_EQ(answers.of("second add"), "null");
  EXPECT_TRUE(other_thread.get());
}

}  // namespace
}  // namespace lumaquill

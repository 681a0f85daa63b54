/*
 * Exercises `dispatch`, which matches a command name, decodes its JSON arguments, runs the command
 * and answers once through a responder keyed by a label. An unknown name returns false and gives
 * no answer. The fixture registers the test database, an options-changed hook that wakes the
 * reminder scheduler through `channel_`, and the database queue in `state_`. The tests cover the
 * JSON the store commands return, the full signed 64-bit id range, exact name matching, and strict
 * argument rejection that changes no row and sends no wake. They also check that arguments are
 * decoded before the lock is taken, and that stored invalid UTF-8 is refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/database_queue.h"
#include "dispatch_answers.h"
#include "dispatcher.h"
#include "fake_app_handle.h"
#include "reminders/options_changed.h"
#include "scheduler/notification_scheduler.h"
#include "test_database.h"

namespace lumaquill {
namespace {

using testing::query_rows;
using testing::TestDatabase;

class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.manage(db_);
    auto scheduler = std::make_shared<scheduler::NotificationScheduler>(channel_);
    // The hook wakes the scheduler, and `channel_->pending()` counts those wakes. That count shows
    // whether a command reported a settings change: one after `update_settings`, none after a
    // rejected call.
    state_.manage(std::make_shared<reminders::OptionsChanged>([scheduler] { scheduler->wake(); }));
    state_.manage(commands::DatabaseQueue::start().value());
  }

  // The answer of one call, waited for, or nothing when the name is not an application command.
  std::optional<Result<std::string>> call(const std::string& name, const std::string& args) {
    // The counter makes every label unique, so two calls of the same command never share or
    // overwrite an answer.
    const std::string label = name + " " + std::to_string(++calls_);
    const bool handled = dispatch(name, args, state_, app_, answers_.responder(label));
    if (!handled) {
      // An unhandled name must not have answered anyway.
      EXPECT_EQ(answers_.count(label), 0u) << name;
      return std::nullopt;
    }
    const std::string text = answers_.of(label);
    // A handled call must answer exactly once.
    EXPECT_EQ(answers_.count(label), 1u) << name;
    // Error answers arrive as text starting with `error: `; the 7-character prefix is cut off and
    // the rest becomes an `Error`, e.g. `error: database is locked` becomes `database is locked`.
    if (text.starts_with("error: ")) return Error{text.substr(7)};
    return text;
  }

  std::string ok(const std::string& name, const std::string& args) {
    auto answer = call(name, args);
    if (!answer || !answer->ok()) {
      // Records the failure and returns an empty string, so a bad step does not stop the rest of
      // the test.
      ADD_FAILURE() << name << " " << args << ": "
                    << (answer ? answer->error().message : "not handled");
      return {};
    }
    // Unwraps both the optional and the `Result` to reach the answer text.
    return **answer;
  }

  std::vector<std::vector<std::string>> everything() {
    // The rows are read under the database lock. Words, topics and settings are put in one list,
    // so a single comparison shows whether a call changed anything.
    auto guard = db_->lock();
    auto rows = query_rows(**guard, "SELECT * FROM words");
    for (const char* sql : {"SELECT * FROM topics", "SELECT * FROM settings"}) {
      const auto more = query_rows(**guard, sql);
      rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
  }

  TestDatabase store_;
  // Built from `store_`, which is declared earlier and so already exists.
  std::shared_ptr<db::DbState> db_ = store_.start_shared();
  std::shared_ptr<scheduler::WakeChannel> channel_ = std::make_shared<scheduler::WakeChannel>();
  testing::Answers answers_;
  int calls_ = 0;
  ManagedState state_;  // after answers_: its queue finishes before the answers go
  testing::FakeAppHandle app_;
};

TEST_F(Dispatcher, RunsTheStoreCommandsAndWritesTheirRecords) {
  // Unknown members such as `extra` here, or `unused` below, are ignored rather than rejected.
  EXPECT_EQ(ok("add_word", R"({"word":"chien","meaning":"dog","topic":"animals","extra":[1]})"),
            "null");
  EXPECT_EQ(ok("get_topics", R"({"unused":true})"),
            R"([{"id":1,"topic":"animals","is_active":false}])");
  // Toggling an existing topic answers true; a topic that does not exist answers false and is not
  // created, as later reads show.
  EXPECT_EQ(ok("toggle_topic", R"({"topic":"animals"})"), "true");
  EXPECT_EQ(ok("toggle_topic", R"({"topic":"plants"})"), "false");
  EXPECT_EQ(ok("update_word", R"({"id":1,"word":"chat","meaning":"cat"})"), "null");

  const auto words = nlohmann::ordered_json::parse(
      ok("get_words", R"({"params":{"topicId":1,"sortField":"word","sortDirection":"asc"}})"));
  ASSERT_EQ(words.size(), 1u);
  std::vector<std::string> members;
  for (const auto& [key, value] : words[0].items()) members.push_back(key);
  // The members come in a fixed order, which the ordered JSON keeps so the test can check it.
  EXPECT_EQ(members, (std::vector<std::string>{"id", "word", "meaning", "topic", "times_shown",
                                               "last_shown", "created_at"}));
  EXPECT_EQ(words[0]["word"], "chat");
  EXPECT_EQ(words[0]["last_shown"], nullptr);
  // A null `search` gives the same list as leaving it out.
  EXPECT_EQ(
      ok("get_words",
         R"({"params":{"topicId":1,"sortField":"word","sortDirection":"asc","search":null}})"),
      words.dump());
  // Empty sort fields are accepted, and the search ` at ` with spaces around it still finds
  // `chat`.
  EXPECT_EQ(ok("get_words",
               R"({"params":{"topicId":1,"sortField":"","sortDirection":"","search":" at "}})"),
            words.dump());

  EXPECT_EQ(ok("get_settings", "{}"), R"({"id":1,"interval_minutes":60,"is_active":false})");
  EXPECT_EQ(ok("update_settings", R"({"intervalMinutes":5,"isActive":true})"), "null");
  // Exactly one wake was sent, from this settings change.
  EXPECT_EQ(channel_->pending(), 1u);
  // Empty argument text is accepted for a command that takes no arguments.
  EXPECT_EQ(ok("get_settings", ""), R"({"id":1,"interval_minutes":5,"is_active":true})");

  EXPECT_EQ(ok("delete_word", R"({"id":1})"), "null");
  // Deleting an id that is already gone is not an error and answers null again.
  EXPECT_EQ(ok("delete_word", R"({"id":1})"), "null");
  EXPECT_EQ(ok("get_words", R"({"params":{"topicId":1,"sortField":"word","sortDirection":"asc"}})"),
            "[]");
}

TEST_F(Dispatcher, AcceptsTheWholeSignedRange) {
  // The 64-bit minimum, the maximum, zero and negative zero all decode as ids; no word has them,
  // so each delete answers null.
  for (const char* id : {"-9223372036854775808", "9223372036854775807", "0", "-0"}) {
    EXPECT_EQ(ok("delete_word", std::string(R"({"id":)") + id + "}"), "null") << id;
  }
}

TEST_F(Dispatcher, NamesAreMatchedWholeAndCaseSensitively) {
  // Different case, a trailing space, a prefix of a name, the empty name and an unknown name are
  // all left unhandled.
  for (const char* name : {"Get_Topics", "get_topics ", "get_topic", "", "login_"}) {
    EXPECT_EQ(call(name, "{}"), std::nullopt) << name;
  }
}

struct Rejection {
  std::string command;
  std::string args;
  std::vector<std::string> mentions;  // texts the argument error must contain
};

// How a case reads in test lists and failures.
void PrintTo(const Rejection& rejection, std::ostream* out) {
  *out << rejection.command << ' ' << rejection.args;
}

// Runs each `Rejection` case with the full `Dispatcher` setup.
class DispatcherRejects : public Dispatcher, public ::testing::WithParamInterface<Rejection> {};

// Every rejected value would, if coerced, change the seeded word 1, the topic or the settings.
TEST_P(DispatcherRejects, BadArgumentsChangeNothing) {
  // Seeds word 1 and topic `t`, so a wrongly accepted value would have a row to change.
  ASSERT_EQ(ok("add_word", R"({"word":"w","meaning":"m","topic":"t"})"), "null");
  const auto before = everything();

  const auto& rejection = GetParam();
  auto answer = call(rejection.command, rejection.args);
  ASSERT_TRUE(answer.has_value());
  // If the call unexpectedly succeeded, its answer text is printed.
  ASSERT_FALSE(answer->ok()) << **answer;
  for (const auto& text : rejection.mentions)
    EXPECT_NE(answer->error().message.find(text), std::string::npos)
        << answer->error().message << " lacks " << text;
  EXPECT_EQ(everything(), before);
  // A rejected `update_settings` must not wake the scheduler.
  EXPECT_EQ(channel_->pending(), 0u);
}

// Whole-valued numbers written as `1.0` or `1e0` are refused as ids. So are 2^63, which is one
// past the maximum, one below the minimum, and a value beyond 64 unsigned bits. Strings, booleans
// and null are refused, and so is JSON with a missing closing brace.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherRejects,
    ::testing::Values(
        Rejection{"delete_word", "{}", {"`id`", "`delete_word`", "missing"}},
        Rejection{"delete_word", R"({"id":null})", {"`id`", "`delete_word`", "null"}},
        Rejection{"update_word",
                  R"({"id":1.0,"word":"x","meaning":"y"})",
                  {"`id`", "`update_word`", "1.0"}},
        Rejection{"delete_word", R"({"id":1e0})", {"`id`", "`delete_word`"}},
        Rejection{"delete_word", R"({"id":"1"})", {"`id`", "string"}},
        Rejection{"delete_word", R"({"id":true})", {"`id`", "boolean"}},
        Rejection{"delete_word", R"({"id":9223372036854775808})", {"`id`", "9223372036854775808"}},
        Rejection{"delete_word", R"({"id":-9223372036854775809})", {"`id`"}},
        Rejection{"delete_word", R"({"id":18446744073709551617})", {"`id`"}},
        Rejection{
            "update_word", R"({"id":1,"word":"x"})", {"`meaning`", "`update_word`", "missing"}},
        Rejection{"add_word",
                  R"({"word":null,"meaning":"m","topic":"u"})",
                  {"`word`", "`add_word`", "null"}},
        Rejection{"add_word", R"({"word":"w","meaning":5,"topic":"u"})", {"`meaning`", "found 5"}},
        Rejection{"add_word", R"({"word":"w","meaning":"m"})", {"`topic`", "missing"}},
        Rejection{"toggle_topic", R"({"topic":["t"]})", {"`topic`", "`toggle_topic`", "array"}},
        Rejection{"update_settings",
                  R"({"intervalMinutes":5,"isActive":1})",
                  {"`isActive`", "`update_settings`"}},
        Rejection{
            "update_settings", R"({"intervalMinutes":5.5,"isActive":true})", {"`intervalMinutes`"}},
        Rejection{"update_settings", R"({"isActive":true})", {"`intervalMinutes`", "missing"}},
        Rejection{"get_words", R"({"params":null})", {"`params`", "`get_words`"}},
        Rejection{"get_words",
                  R"({"params":{"topicId":1,"sortField":"word"}})",
                  {"`params`", "`sortDirection`", "missing"}},
        Rejection{"get_words",
                  R"({"params":{"topicId":"1","sortField":"word","sortDirection":"asc"}})",
                  {"`topicId`"}},
        Rejection{"get_words",
                  R"({"params":{"topicId":1,"sortField":"word","sortDirection":"asc","search":5}})",
                  {"`search`"}},
        Rejection{"get_topics", "[]", {"`get_topics`", "object"}},
        Rejection{"delete_word", R"({"id":1)", {"`delete_word`"}}),
    // Named by position and command: the default name prints the case's bytes, addresses included.
    [](const ::testing::TestParamInfo<Rejection>& param_info) {
      // Gives names such as `0_delete_word`, which stay the same from run to run.
      return std::to_string(param_info.index) + "_" + param_info.param.command;
    });

TEST_F(Dispatcher, ArgumentsAreDecodedBeforeTheLockIsTaken) {
  // After this, any command that takes the database lock fails.
  testing::poison(*db_);
  // A bad argument still reports the `id` error and not the poisoned lock, so decoding ran first.
  EXPECT_NE(call("delete_word", R"({"id":1.0})")->error().message.find("`id`"), std::string::npos);
  // A valid argument gets as far as the lock and gets the poisoned-lock text.
  EXPECT_EQ(call("delete_word", R"({"id":1})")->error().message,
            "poisoned lock: another task failed inside");
}

// Text that another program stored can be invalid UTF-8; the writer refuses it with its own text.
TEST_F(Dispatcher, UnwritableResultIsRejectedWithTheWritersText) {
  {
    auto guard = db_->lock();
    // Casting the single byte 0xFF to text stores a value that is not valid UTF-8, which no
    // command could have written.
    testing::execute_sql(
        **guard,
        "INSERT INTO topics (topic) VALUES ('t');"
        "INSERT INTO words (word, meaning, topic) VALUES (CAST(X'FF' AS TEXT), 'm', 't')");
  }
  auto answer =
      call("get_words", R"({"params":{"topicId":1,"sortField":"word","sortDirection":"asc"}})");
  // The read fails as a whole and does not answer with broken JSON.
  ASSERT_FALSE(answer->ok());
  EXPECT_NE(answer->error().message.find("UTF-8"), std::string::npos) << answer->error().message;
}

}  // namespace
}  // namespace lumaquill

/*
 * Tests the dictionary commands through the command dispatcher: saving and reading lookup options,
 * refusing malformed options, and reporting a missing server. It also covers looking up words and
 * listing dictionaries against a real dictd or a scripted fake server. The fixture adds a shared
 * Limits object to the managed state in SetUp, and tests set the server through
 * update_lookup_options before each lookup.
 */
#include "dictionary/dictionary_commands.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "command_fixture.h"
#include "dict_servers.h"
#include "dispatch_call.h"

namespace lumaquill::dictionary {
namespace {

using testing::FakeDictServer;
using testing::RealDictd;

class DictionaryCommands : public testing::CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // limits_ keeps a pointer to the object handed to the state, and the waiting test changes its
    // answer limit through it after SetUp.
    state_.manage(limits_);
  }

  // Builds the arguments by string concatenation, so the server text and database must not need
  // JSON escaping. A successful update answers "null".
  void use_server(const ServerAddress& server, const std::string& database = "*") {
    EXPECT_EQ(ok("update_lookup_options",
                 R"({"server":")" + server.text + R"(","database":")" + database + R"("})"),
              "null");
  }

  std::shared_ptr<Limits> limits_ = std::make_shared<Limits>(
      Limits{std::chrono::milliseconds(2000), std::chrono::milliseconds(300)});
};

TEST_F(DictionaryCommands, OptionsStartAtTheDefaultsAndSurviveARestart) {
  EXPECT_EQ(ok("get_lookup_options"), R"({"server":"localhost:2628","database":"*"})");
  EXPECT_EQ(ok("update_lookup_options", R"({"server":"[::1]:2629","database":"fd-eng-fra"})"),
            "null");

  // A second state built on the same store acts as a restarted app, so the options must come back
  // from storage, not from the first state.
  ManagedState restarted;
  restarted.manage(store_.start_shared());
  testing::manage_database_queue(restarted);
  const auto answer = testing::dispatch_call("get_lookup_options", "{}", restarted, *app_);
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(*answer, R"({"server":"[::1]:2629","database":"fd-eng-fra"})");
}

TEST_F(DictionaryCommands, MalformedOptionsAreRefusedNamingTheKeyAndNothingIsWritten) {
  struct Case {
    std::string args;
    std::string key;
  };
  // Each case must be refused with an error that names the offending key in backticks. The cases
  // are a missing port, port 0, port 65536, an empty host, a space in the host, an unbracketed
  // IPv6 address, an empty database, a quote, a CR LF, a missing database and a numeric server.
  for (const auto& [args, key] : std::vector<Case>{
           {R"({"server":"localhost","database":"*"})", "`server`"},
           {R"({"server":"localhost:0","database":"*"})", "`server`"},
           {R"({"server":"localhost:65536","database":"*"})", "`server`"},
           {R"({"server":":2628","database":"*"})", "`server`"},
           {R"({"server":"host name:2628","database":"*"})", "`server`"},
           {R"({"server":"::1:2628","database":"*"})", "`server`"},
           {R"({"server":"localhost:2628","database":""})", "`database`"},
           {R"({"server":"localhost:2628","database":"wn \"x\""})", "`database`"},
           {R"({"server":"localhost:2628","database":"wn\r\nQUIT"})", "`database`"},
           {R"({"server":"localhost:2628"})", "`database`"},
           {R"({"server":2628,"database":"*"})", "`server`"},
       }) {
    const auto answer = call("update_lookup_options", args);
    ASSERT_FALSE(answer) << args;
    EXPECT_NE(answer.error().message.find(key), std::string::npos)
        << args << ": " << answer.error().message;
  }
  // The defaults are still in place after every refusal, so no partial update was saved.
  EXPECT_EQ(ok("get_lookup_options"), R"({"server":"localhost:2628","database":"*"})");
}

TEST_F(DictionaryCommands, LooksUpInTheSavedDictionaryOfARealServer) {
  const RealDictd server({{"english", "Test English", {{"serendipity", "happy accident"}}},
                          {"german", "Test German", {{"serendipity", "Glücksfall"}}}});
  use_server(server.address(), "german");
  // Whitespace around the word is trimmed before the lookup, and the definition text starts with
  // the headword line.
  EXPECT_EQ(
      ok("lookup_word", R"({"word":"  serendipity\n"})"),
      R"([{"dictionary":"german","title":"Test German","definition":"serendipity\nGlücksfall"}])");
  EXPECT_EQ(ok("lookup_word", R"({"word":"nothing"})"), "[]");
  // A word made only of whitespace gives an empty result rather than an error.
  EXPECT_EQ(ok("lookup_word", R"({"word":" \t"})"), "[]");
  EXPECT_EQ(ok("list_dictionaries", R"({"server":")" + server.address().text + R"("})"),
            R"({"dictionaries":[{"dictionary":"english","title":"Test English"},)"
            R"({"dictionary":"german","title":"Test German"}],"left_out":0})");
}

TEST_F(DictionaryCommands, AServerWithThousandsOfDictionariesListsTheFirstThousandAndACount) {
  FakeDictServer server([](int connection) {
    // The script sends a greeting and a list of 1234 databases named d0 to d1233, then waits for
    // the client to close.
    std::string answer = "220 fake\r\n110 1234 databases present\r\n";
    for (int index = 0; index < 1234; ++index) answer += "d" + std::to_string(index) + " \"T\"\r\n";
    FakeDictServer::send(connection, answer + ".\r\n250 ok\r\n");
    FakeDictServer::drain(connection);
  });
  const auto listed = nlohmann::json::parse(
      ok("list_dictionaries", R"({"server":")" + server.address().text + R"("})"));
  // The list is cut at max_databases. Since d999 is the last entry, the first thousand are kept,
  // and 1234 − 1000 = 234 are counted as left out.
  ASSERT_EQ(listed["dictionaries"].size(), max_databases);
  EXPECT_EQ(listed["dictionaries"].back(), (nlohmann::json{{"dictionary", "d999"}, {"title", "T"}}));
  EXPECT_EQ(listed["left_out"], 234);
}

TEST_F(DictionaryCommands, NoServerIsACleanErrorForBothCommands) {
  // A closed loopback port, so the connection is refused.
  const auto server = testing::loopback(testing::closed_port());
  use_server(server);
  // Both commands must give this same message.
  const std::string expected =
      "no dictionary server at " + server.text + " (install dictd and a dictionary, e.g. dict-wn)";
  const auto looked_up = call("lookup_word", R"({"word":"x"})");
  ASSERT_FALSE(looked_up);
  EXPECT_EQ(looked_up.error().message, expected);
  const auto listed = call("list_dictionaries", R"({"server":")" + server.text + R"("})");
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error().message, expected);
}

// While the server keeps the look-up waiting, database commands still get the lock.
TEST_F(DictionaryCommands, WaitingForTheServerDoesNotHoldTheDatabase) {
  // The look-up must still be waiting when the database is asked, however slow the machine.
  limits_->answer = std::chrono::minutes(1);
  // connected tells the test that the server has the connection. release holds back the server's
  // reply until the database command has answered.
  std::promise<void> connected;
  std::promise<void> release;
  auto released = release.get_future().share();
  FakeDictServer server([&](int connection) {
    connected.set_value();
    released.wait();
    FakeDictServer::send(connection, "220 fake\r\n552 no match\r\n");
    FakeDictServer::drain(connection);
  });
  use_server(server.address());

  std::future<Result<std::string>> looked_up = std::async(std::launch::async, [&] {
    return testing::dispatch_call("lookup_word", R"({"word":"x"})", state_, *app_);
  });
  // If the lookup held the database during its wait, this call would block, while the server waits
  // on release, which is set only after this call returns, so the test would hang.
  connected.get_future().wait();
  EXPECT_EQ(ok("get_lookup_options"),
            R"({"server":")" + server.address().text + R"(","database":"*"})");
  release.set_value();
  const auto answer = looked_up.get();
  ASSERT_TRUE(answer) << answer.error().message;
  // The 552 reply means no match, which the lookup turns into an empty list.
  EXPECT_EQ(*answer, "[]");
}

}  // namespace
}  // namespace lumaquill::dictionary

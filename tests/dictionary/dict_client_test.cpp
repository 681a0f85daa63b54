/*
 * Tests define_word and show_databases over real sockets. RealServer starts one RealDictd for the
 * whole suite, holding two small dictionaries. The NoServer cases use a closed port, a listener
 * whose connections are never taken, and a name that cannot resolve. MisbehavingServer runs one
 * FakeDictServer script per case, and each case expects an error that names the server by its
 * host:port text.
 */
#include "dictionary/dict_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dict_servers.h"

namespace lumaquill::dictionary {
namespace {

using testing::FakeDictServer;
using testing::RealDictd;

const std::vector<RealDictd::Dictionary> dictionaries = {
    {"english",
     "Test English",
     {{"serendipity", "the faculty of making fortunate discoveries by accident"},
      {"café", "a small restaurant"},
      {"quote\"d", "a word with a quote"}}},
    {"french", "Test French", {{"café", "coffee; a coffee house"}}},
};

class RealServer : public ::testing::Test {
 protected:
  // A single server for the whole suite, created here and deleted in TearDownTestSuite.
  static void SetUpTestSuite() { server_ = new RealDictd(dictionaries); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static RealDictd* server_;
};
RealDictd* RealServer::server_ = nullptr;

TEST_F(RealServer, DefinesAWordFromEveryDictionaryInTheServersOrder) {
  // "*" asks every dictionary, and the results follow the server's order, each text starting with
  // the headword line.
  const auto found = define_word(server_->address(), "*", "café");
  ASSERT_TRUE(found) << found.error().message;
  const std::vector<Definition> expected = {
      {"english", "Test English", "café\na small restaurant"},
      {"french", "Test French", "café\ncoffee; a coffee house"},
  };
  EXPECT_EQ(*found, expected);
}

TEST_F(RealServer, AsksOnlyTheChosenDictionary) {
  struct Case {
    std::string database;
    std::string word;
    std::vector<std::string> dictionaries;
  };
  for (const auto& [database, word, expected] : std::vector<Case>{
           {"french", "café", {"french"}},
           {"!", "café", {"english"}},
           {"*", "SERENDIPITY", {"english"}},
           {"*", "quote\"d", {"english"}},
           {"*", "unknownword", {}},
           {"*", "line\r\nSHOW DB", {}},
       }) {
    const auto found = define_word(server_->address(), database, word);
    ASSERT_TRUE(found) << database << " " << word << ": " << found.error().message;
    std::vector<std::string> names;
    for (const auto& definition : *found) names.push_back(definition.dictionary);
    EXPECT_EQ(names, expected) << database << " " << word;
  }
}

TEST_F(RealServer, RefusesADictionaryItDoesNotHave) {
  const auto found = define_word(server_->address(), "klingon", "café");
  ASSERT_FALSE(found);
  EXPECT_EQ(
      found.error().message.rfind(
          "the dictionary server at " + server_->address().text + " refused the request: \"550", 0),
      0u)
      << found.error().message;
}

TEST_F(RealServer, ListsItsDictionaries) {
  const auto listed = show_databases(server_->address());
  ASSERT_TRUE(listed) << listed.error().message;
  const std::vector<Definition> expected = {{"english", "Test English", ""},
                                            {"french", "Test French", ""}};
  EXPECT_EQ(listed->databases, expected);
  EXPECT_EQ(listed->left_out, 0u);
}

TEST(NoServer, SaysHowToGetOne) {
  ServerAddress server = testing::loopback(testing::closed_port());
  // The message is built from the address's text field, as the expected message shows.
  server.text = "localhost:" + std::to_string(server.port);
  const auto found = define_word(server, "*", "word");
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().message, "no dictionary server at " + server.text +
                                       " (install dictd and a dictionary, e.g. dict-wn)");
}

TEST(NoServer, AConnectionNeverTakenTimesOut) {
  const testing::DroppingListener full;
  const ServerAddress server = testing::loopback(full.port());
  const auto found =
      define_word(server, "*", "word", {std::chrono::milliseconds(300), std::chrono::seconds(5)});
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().message, "the dictionary server at " + server.text +
                                       " did not accept the connection within 300 ms");
}

TEST(NoServer, AnUnknownHostIsNamed) {
  const auto found =
      define_word({"no-such-host.invalid", 2628, "no-such-host.invalid:2628"}, "*", "word");
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().message.rfind("cannot find the dictionary server's host "
                                        "no-such-host.invalid",
                                        0),
            0u)
      << found.error().message;
}

// Servers that misbehave: each ends in a clear error, within the limits given.
struct Misbehaviour {
  std::string name;
  FakeDictServer::Script script;
  std::string error;  // after "the dictionary server at HOST:PORT "
};

class MisbehavingServer : public ::testing::TestWithParam<Misbehaviour> {};

TEST_P(MisbehavingServer, EndsInAClearError) {
  FakeDictServer server(GetParam().script);
  // 2 s to connect and 300 ms to answer, so servers that stall fail quickly.
  const Limits short_limits{std::chrono::milliseconds(2000), std::chrono::milliseconds(300)};
  const auto found = define_word(server.address(), "*", "word", short_limits);
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().message,
            "the dictionary server at " + server.address().text + " " + GetParam().error);
}

const std::string greeting = "220 fake <auth> <1@fake>\r\n";

INSTANTIATE_TEST_SUITE_P(
    Servers, MisbehavingServer,
    ::testing::Values(
        Misbehaviour{"NeverAnswers", [](int connection) { FakeDictServer::drain(connection); },
                     "did not answer within 300 ms"},
        Misbehaviour{"StopsAfterTheGreeting",
                     [](int connection) {
                       // Stalling after part of an answer also runs into the 300 ms limit.
                       FakeDictServer::send(connection, greeting + "150 1 definitions\r\n");
                       FakeDictServer::drain(connection);
                     },
                     "did not answer within 300 ms"},
        Misbehaviour{"ClosesEarly",
                     [](int connection) {
                       // The connection closes right after a header, leaving the definition
                       // unfinished.
                       FakeDictServer::send(connection,
                                            greeting + "150 1\r\n151 \"w\" d \"D\"\r\n");
                     },
                     "closed the connection before it answered"},
        Misbehaviour{"Floods",
                     [](int connection) {
                       FakeDictServer::send(connection,
                                            greeting + "150 1\r\n151 \"w\" d \"D\"\r\n");
                       const std::string line(4096, 'x');
                       // Keeps sending 4 KiB lines until the client stops reading, and
                       // MSG_NOSIGNAL stops a closed socket from raising SIGPIPE in the test
                       // process.
                       while (::send(connection, line.data(), line.size(), MSG_NOSIGNAL) > 0) {
                       }
                     },
                     "sent an answer larger than 1 MiB"},
        Misbehaviour{"SendsGarbage",
                     [](int connection) {
                       // Bytes that are not valid UTF-8 at the start of the line are replaced in
                       // the quoted text.
                       FakeDictServer::send(connection,
                                            "\xff\xfe"
                                            "HELLO\r\n");
                     },
                     "sent something that is not a DICT answer: \"\xEF\xBF\xBD\xEF\xBF\xBD"
                     "HELLO\""}),
    [](const auto& instance) { return instance.param.name; });

}  // namespace
}  // namespace lumaquill::dictionary

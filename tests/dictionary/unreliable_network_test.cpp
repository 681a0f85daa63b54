// Run by private_network.sh: a network of the test's own, where dict.test has an IPv6 and an
// IPv4 address and the name server never answers.
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "dict_servers.h"
#include "dictionary/dict_client.h"

namespace lumaquill::dictionary {
namespace {

class UnreliableNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream hosts("/etc/hosts");
    const std::string text{std::istreambuf_iterator<char>(hosts), {}};
    if (text.find("dict.test") == std::string::npos) {
      GTEST_SKIP() << "needs the private network of private_network.sh (run as root)";
    }
  }
};

// On loopback the IPv4 connection is made at once, whenever it is tried; so the connect limit is
// far longer than the test waits, and an IPv6 attempt that held the look-up for all of it (as one
// filtered address did, though the other answered) fails the test instead of merely slowing it.
TEST_F(UnreliableNetwork, AnAddressThatDropsTheConnectionLeavesTimeForTheNext) {
  const testing::RealDictd dictd({{"english", "Test English", {{"ubiquity", "being everywhere"}}}});
  const auto port = dictd.address().port;
  const testing::DroppingListener filtered(AF_INET6, port);
  const ServerAddress server{"dict.test", port, "dict.test:" + std::to_string(port)};
  const Limits patient{std::chrono::minutes(10)};

  std::packaged_task<Result<std::vector<Definition>>()> look_up(
      [server, patient] { return define_word(server, "*", "ubiquity", patient); });
  auto looked_up = look_up.get_future();
  std::thread(std::move(look_up)).detach();
  ASSERT_EQ(looked_up.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the filtered address held the look-up";
  const auto found = looked_up.get();
  ASSERT_TRUE(found) << found.error().message;
  const std::vector<Definition> expected = {{"english", "Test English", "ubiquity\nbeing everywhere"}};
  EXPECT_EQ(*found, expected);
}

TEST_F(UnreliableNetwork, ANameServiceThatNeverAnswersIsBoundByTheConnectLimit) {
  const ServerAddress server{"slow.test", 2628, "slow.test:2628"};
  const auto found = define_word(server, "*", "word", Limits{std::chrono::milliseconds(300)});
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().message,
            "cannot find the dictionary server's host slow.test: the name service did not answer "
            "within 300 ms");
}

}  // namespace
}  // namespace lumaquill::dictionary

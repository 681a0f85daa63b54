/*
 * Tests connect_first against loopback ports that listen, refuse or silently drop connections. It
 * checks which endpoint is connected to, and which error is reported when none connects. Each case
 * builds its endpoints in order and keeps the listeners open until the case ends.
 */
#include "dictionary/first_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dict_servers.h"

namespace lumaquill::dictionary {
namespace {

enum class Kind { drops, refuses, listens };

Endpoint loopback_endpoint(std::uint16_t port) {
  Endpoint endpoint;
  auto& ipv4 = reinterpret_cast<sockaddr_in&>(endpoint.address);
  ipv4.sin_family = AF_INET;
  ipv4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ipv4.sin_port = htons(port);
  endpoint.length = sizeof ipv4;
  endpoint.family = AF_INET;
  return endpoint;
}

// The peer's port identifies which listener accepted, since each listener has a port of its own.
std::uint16_t peer_port(const Socket& socket) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  ::getpeername(socket.get(), reinterpret_cast<sockaddr*>(&peer), &length);
  return ntohs(peer.sin_port);
}

TEST(ConnectFirst, TakesTheFirstAddressThatAcceptsWhateverTheOthersDo) {
  struct Case {
    std::vector<Kind> addresses;
    std::optional<std::size_t> connects_to;  // else: refused, or timed out when one drops
  };
  const std::vector<Case> cases = {
      {{Kind::listens}, 0},
      {{Kind::drops, Kind::listens}, 1},
      {{Kind::drops, Kind::drops, Kind::drops, Kind::listens}, 3},
      {{Kind::refuses, Kind::listens}, 1},
      {{Kind::listens, Kind::drops}, 0},
      {{Kind::refuses, Kind::refuses}, std::nullopt},
      {{Kind::drops, Kind::refuses}, std::nullopt},
      {{}, std::nullopt},
  };
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const auto& [kinds, connects_to] = cases[index];
    const auto label = "case " + std::to_string(index);
    // The listeners are held through unique_ptr because they cannot be copied or moved. They must
    // stay open until connect_first returns.
    std::vector<std::unique_ptr<testing::DroppingListener>> dropping;
    std::vector<std::unique_ptr<testing::Listener>> listening;
    std::vector<Endpoint> endpoints;
    bool any_drops = false;
    for (const Kind kind : kinds) {
      // A refusing endpoint keeps this closed port; the other kinds replace it with their
      // listener's port.
      std::uint16_t port = testing::closed_port();
      if (kind == Kind::drops) {
        port = dropping.emplace_back(std::make_unique<testing::DroppingListener>())->port();
        any_drops = true;
      } else if (kind == Kind::listens) {
        port = listening.emplace_back(std::make_unique<testing::Listener>())->port();
      }
      endpoints.push_back(loopback_endpoint(port));
    }

    // A second is well beyond the delays before the later addresses are tried.
    const auto connected = connect_first(endpoints, Clock::now() + std::chrono::seconds(1));
    if (connects_to) {
      ASSERT_TRUE(connected) << label;
      const auto& wanted = reinterpret_cast<const sockaddr_in&>(endpoints[*connects_to].address);
      EXPECT_EQ(peer_port(*connected), ntohs(wanted.sin_port)) << label;
    } else {
      ASSERT_FALSE(connected) << label;
      // When nothing connects, a dropping address anywhere in the list makes the result a timeout.
      // Otherwise, including for the empty list, it is a refusal.
      EXPECT_EQ(connected.error(), any_drops ? NoConnection::timed_out : NoConnection::refused)
          << label;
    }
  }
}

}  // namespace
}  // namespace lumaquill::dictionary

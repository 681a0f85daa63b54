/*
 * Connects to the first of a host's addresses that accepts. Attempts start one after another,
 * spaced by a delay, and each stays open while later ones start. All pending sockets are polled
 * together, and the first that accepts is returned. A refusal lets the next address start at once.
 * The result tells a timeout apart from a refusal by every address.
 */
#include "dictionary/first_connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>

namespace lumaquill::dictionary {
namespace {

// The system's order, with the families taking turns from the first address's family on.
std::vector<const Endpoint*> families_in_turn(const std::vector<Endpoint>& endpoints) {
  // Every family other than the first address's family shares one queue. For example, [v6a, v6b,
  // v4a] becomes [v6a, v4a, v6b].
  std::vector<const Endpoint*> first_family;
  std::vector<const Endpoint*> other_families;
  for (const auto& endpoint : endpoints) {
    (endpoint.family == endpoints.front().family ? first_family : other_families)
        .push_back(&endpoint);
  }
  std::vector<const Endpoint*> order;
  for (std::size_t index = 0; index < std::max(first_family.size(), other_families.size());
       ++index) {
    if (index < first_family.size()) order.push_back(first_family[index]);
    if (index < other_families.size()) order.push_back(other_families[index]);
  }
  return order;
}

// A socket whose connection is on its way, or nothing when the address refused at once.
std::optional<Socket> start_connecting(const Endpoint& endpoint, bool& connected) {
  // The socket is non-blocking, so connect reports EINPROGRESS instead of waiting.
  Socket socket(::socket(endpoint.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return std::nullopt;
  const auto* address = reinterpret_cast<const sockaddr*>(&endpoint.address);
  connected = ::connect(socket.get(), address, endpoint.length) == 0;
  // A connect that finishes at once sets `connected`, and connect_first returns that socket
  // without polling.
  if (connected || errno == EINPROGRESS) return socket;
  return std::nullopt;
}

bool accepted(const Socket& socket) {
  int error = 0;
  socklen_t length = sizeof error;
  // Once POLLOUT fires, SO_ERROR holds the outcome of the connect; 0 means it was accepted.
  return ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

}  // namespace

Result<Socket, NoConnection> connect_first(const std::vector<Endpoint>& endpoints,
                                           Clock::time_point deadline) {
  // An empty list counts as a refusal, so the caller reports that no server listens.
  if (endpoints.empty()) return NoConnection::refused;
  const auto order = families_in_turn(endpoints);
  // The time left is split evenly over the addresses and clamped between zero and attempt_delay.
  // For example, 2000 ms left over 4 addresses gives 500 ms, unless attempt_delay is smaller. A
  // deadline already past gives zero.
  const auto share = std::chrono::duration_cast<Clock::duration>(
      (deadline - Clock::now()) / static_cast<int>(order.size()));
  const auto delay = std::clamp<Clock::duration>(share, Clock::duration::zero(), attempt_delay);

  std::vector<Socket> pending;
  std::size_t next = 0;
  auto next_start = Clock::now();
  for (;;) {
    const auto now = Clock::now();
    if (next < order.size() && (pending.empty() || now >= next_start) && now < deadline) {
      bool connected = false;
      auto started = start_connecting(*order[next++], connected);
      if (started && connected) return std::move(*started);
      if (started) pending.push_back(std::move(*started));
      next_start = started ? now + delay : now;
      continue;
    }
    // With nothing pending, an untried address means the deadline stopped further starts, which is
    // a timeout. If every address was tried, all of them refused.
    if (pending.empty()) return next < order.size() ? NoConnection::timed_out : NoConnection::refused;
    if (now >= deadline) return NoConnection::timed_out;

    std::vector<pollfd> polled;
    for (const auto& socket : pending) polled.push_back({socket.get(), POLLOUT, 0});
    // poll wakes at the next start time, or at the deadline when no address is left to start.
    const auto until = next < order.size() ? std::min(next_start, deadline) : deadline;
    if (::poll(polled.data(), polled.size(), milliseconds_until(until)) < 0 && errno != EINTR) {
      return NoConnection::refused;
    }
    // Walking backwards lets erase remove entries without shifting the ones not yet visited, so
    // `polled` and `pending` stay aligned by index.
    for (std::size_t index = polled.size(); index-- > 0;) {
      // A failed connect also sets revents (for example POLLERR), and accepted() then drops it.
      if (polled[index].revents == 0) continue;
      if (accepted(pending[index])) return std::move(pending[index]);
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
      // A refusal lets the next address start at once.
      next_start = Clock::now();
    }
  }
}

}  // namespace lumaquill::dictionary

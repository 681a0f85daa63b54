/*
 * Resolves a host and port to TCP endpoints with getaddrinfo on a detached thread, so that the
 * caller's wait is bounded by a deadline. find_host_addresses and the thread share one Resolution
 * through a shared_ptr. The thread stores its result under the mutex and notifies, while the
 * caller waits on the condition until a result is present or the deadline passes. A late answer is
 * stored where nobody reads it, then freed with the thread's copy.
 */
#include "dictionary/host_addresses.h"

#include <netdb.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace lumaquill::dictionary {
namespace {

using Found = Result<std::vector<Endpoint>, HostNotFound>;

struct AddressList {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

Found resolve(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int status = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
      status != 0) {
    return HostNotFound{false, ::gai_strerror(status)};
  }
  // From here on, every return frees the getaddrinfo list through AddressList.
  const std::unique_ptr<addrinfo, AddressList> owned(found);
  std::vector<Endpoint> endpoints;
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    // An address longer than sockaddr_storage would not fit the memcpy below, so it is skipped.
    if (address->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Endpoint endpoint;
    std::memcpy(&endpoint.address, address->ai_addr, address->ai_addrlen);
    endpoint.length = address->ai_addrlen;
    endpoint.family = address->ai_family;
    endpoints.push_back(endpoint);
  }
  return endpoints;
}

// What the resolving thread and the waiting caller share; whichever ends last frees it.
struct Resolution {
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<Found> found;
};

}  // namespace

Found find_host_addresses(const std::string& host, std::uint16_t port, Clock::time_point deadline) {
  auto resolution = std::make_shared<Resolution>();
  try {
    std::thread([resolution, host, port] {
      auto found = resolve(host, port);
      const std::lock_guard lock(resolution->mutex);
      resolution->found = std::move(found);
      resolution->answered.notify_all();
    }).detach();
  } catch (const std::system_error& error) {
    // Starting the thread can throw; that case counts as a failure, not a timeout.
    return HostNotFound{false, std::string("no thread to ask the name service: ") + error.what()};
  }
  std::unique_lock lock(resolution->mutex);
  // The predicate also catches a result stored before the wait began. A false return means the
  // deadline passed without one, reported as timed_out with an empty reason.
  if (!resolution->answered.wait_until(lock, deadline, [&] { return resolution->found.has_value(); })) {
    return HostNotFound{true, ""};
  }
  return std::move(*resolution->found);
}

}  // namespace lumaquill::dictionary

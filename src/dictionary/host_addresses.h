#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/socket.h"
#include "result.h"

namespace lumaquill::dictionary {

// One address of a host, as connect() takes it.
struct Endpoint {
  sockaddr_storage address{};
  socklen_t length = 0;
  int family = AF_UNSPEC;
};

// Why a host has no addresses.
struct HostNotFound {
  bool timed_out = false;  // the name service gave no answer before the deadline
  std::string reason;      // else the resolver's own text
};

// The TCP addresses of `host` (a name or a numeric address) at `port`, in the order the system
// prefers (RFC 6724). A name service that does not answer keeps the resolver for many seconds,
// so it runs on a thread of its own: the caller waits until `deadline` at most, and an answer that
// comes later is dropped. Any thread may call it.
Result<std::vector<Endpoint>, HostNotFound> find_host_addresses(const std::string& host,
                                                                std::uint16_t port,
                                                                Clock::time_point deadline);

}  // namespace lumaquill::dictionary

// Bytes a later start (or anything else on the socket) sends to the running instance.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shell/instance/instance_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumaquill::shell::instance_message;
  const auto received =
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto decoded = decode(received);
  if (decoded.handover.has_value() != (decoded.status == Status::complete)) std::abort();
  if (decoded.status != Status::complete) return 0;
  // What was accepted says the same when sent again, and none of its prefixes counts as a frame.
  const auto again = encode(*decoded.handover);
  const auto round_trip = decode(again);
  if (round_trip.status != Status::complete || round_trip.handover != decoded.handover)
    std::abort();
  if (decode(again.left(again.size() - 1)).status != Status::incomplete) std::abort();
  return 0;
}

#include "scheduler/wall_clock.h"

#include <ctime>

namespace lumaquill::scheduler {
namespace {

class SystemWallClock final : public WallClock {
 public:
  std::chrono::system_clock::time_point now() const override {
    // localtime_r keeps the zone it read first; tzset() looks at /etc/localtime again when TZ is
    // unset (and costs a stat when nothing changed), so the readings after it use the new zone.
    ::tzset();
    return std::chrono::system_clock::now();
  }
  WakeChannel::WaitResult wait_until(WakeChannel& channel,
                                     std::chrono::system_clock::time_point instant) const override {
    return channel.wait_until(instant);
  }
};

}  // namespace

std::shared_ptr<const WallClock> system_wall_clock() {
  static const auto clock = std::make_shared<const SystemWallClock>();
  return clock;
}

}  // namespace lumaquill::scheduler

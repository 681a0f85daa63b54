/*
 * Supplies the process-wide WallClock, which reads clock::system_clock() and hands its waits to
 * the channel's wait_until.
 */
#include "scheduler/wall_clock.h"

namespace lumaquill::scheduler {
namespace {

class SystemWallClock final : public WallClock {
 public:
  clock::TimePoint now() const override { return clock::system_clock()->now(); }
  WakeChannel::WaitResult wait_until(WakeChannel& channel,
                                     clock::TimePoint instant) const override {
    return channel.wait_until(instant);
  }
};

}  // namespace

std::shared_ptr<const WallClock> system_wall_clock() {
  // Built once on first call and shared by every caller.
  static const auto clock = std::make_shared<const SystemWallClock>();
  return clock;
}

}  // namespace lumaquill::scheduler

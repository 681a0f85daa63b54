#include "clock/clock.h"

#include <ctime>

namespace lumaquill::clock {
namespace {

class SystemClock final : public Clock {
 public:
  TimePoint now() const override {
    // localtime_r keeps the zone it read first; tzset() looks at /etc/localtime again when TZ is
    // unset (and costs a stat when nothing changed), so the readings after it use the new zone.
    ::tzset();
    return std::chrono::system_clock::now();
  }
};

}  // namespace

std::shared_ptr<Clock> system_clock() {
  static const auto clock = std::make_shared<SystemClock>();
  return clock;
}

std::int64_t utc_seconds(const Clock& clock) {
  return std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count();
}

}  // namespace lumaquill::clock

/*
 * Gives backups the system wall clock as a Clock; each call to system_clock makes a new instance.
 */
#include "backup/clock.h"

namespace lumaquill::backup {

namespace {

class SystemClock : public Clock {
 public:
  TimePoint now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace

std::shared_ptr<const Clock> system_clock() { return std::make_shared<SystemClock>(); }

}  // namespace lumaquill::backup

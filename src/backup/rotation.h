#pragma once

#include <vector>

#include "backup/clock.h"

namespace lumaquill::backup {

// Which backups to delete, given the times of all backups: kept are the newest copy of each of
// the 7 newest UTC days that have a copy, and the newest copy of each of the last 4 weeks
// (counted back from `now` in 7-day spans). Everything else goes, in no particular order.
std::vector<TimePoint> backups_to_delete(std::vector<TimePoint> taken, TimePoint now);

}  // namespace lumaquill::backup

#pragma once

#include <vector>

#include "clock/clock.h"

namespace lumaquill::backup {

// Which backups to delete, given the times of all backups: kept are the newest copy of each of
// the 7 newest UTC days that have a copy, the newest copy of each of the last 4 calendar weeks
// (Monday to Sunday, UTC; the week of `now` is the first), and every copy less than 24 hours old.
// Everything else goes, in no particular order.
std::vector<clock::TimePoint> backups_to_delete(std::vector<clock::TimePoint> taken,
                                                clock::TimePoint now);

}  // namespace lumaquill::backup

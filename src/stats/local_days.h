#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumaquill::stats {

// One calendar day of the process's local time zone: its date and the UTC seconds where it begins
// and where the next day begins (23 or 25 hours apart on the days the clocks change).
struct LocalDay {
  std::string date;  // YYYY-MM-DD
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// `count` consecutive local days, oldest first, the first `first` days away from the day that holds
// `now` (0: that day, -6: six days before it). Reads the time zone afresh, `TZ` included. A day
// whose midnight the clocks skip begins at its first existing time. Any thread.
std::vector<LocalDay> local_days(std::int64_t now, int first, int count);

}  // namespace lumaquill::stats

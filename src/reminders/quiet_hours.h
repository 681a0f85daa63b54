#pragma once

#include <chrono>
#include <optional>

#include "reminders/reminder_options.h"

namespace lumaquill::reminders {

// The instant at which the window that holds `now` ends, in the local time zone of the moment
// (daylight-saving shifts included); nullopt when `now` is outside the window (its start is inside,
// its end is not). Always later than
// `now`: where the local end time is ambiguous or skipped and no later instant fits, it is the
// start of the next minute, so a caller that waits for it never spins.
std::optional<std::chrono::system_clock::time_point> quiet_until(
    const QuietHours& hours, std::chrono::system_clock::time_point now);

}  // namespace lumaquill::reminders

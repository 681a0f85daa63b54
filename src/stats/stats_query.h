#pragma once

#include <cstdint>

#include "db/db_state.h"
#include "result.h"
#include "stats/stats.h"

namespace lumaquill::stats {

inline constexpr int min_days = 1;
inline constexpr int max_days = 366;
inline constexpr int forecast_days = 14;
inline constexpr std::int64_t retention_window_seconds = 30 * 24 * 60 * 60;

// The statistics at `now` (UTC seconds): the counts of all words and of each topic (by name), the
// grades of the `days` local days ending today (min_days..max_days, checked by the caller), and
// the forecast_days local days from today. Read in one read transaction; a file without the
// memory tables reads as one where no word was graded yet. Fails with SQLite's message. The
// caller holds the DbState lock.
Result<Stats> read_stats(db::Connection& connection, int days, std::int64_t now);

}  // namespace lumaquill::stats

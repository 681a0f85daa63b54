#pragma once

#include "commands/command_row.h"

namespace lumaquill::stats {

// The statistics' command, on the database queue:
// - get_stats {days}: days a whole number from 1 to 366, else an argument error naming `days`.
//   Answers the Stats record (stats/stats.h) at the time of the call (the shared clock::Clock's),
//   local dates in the process's time zone.
commands::CommandTable stats_commands();

}  // namespace lumaquill::stats

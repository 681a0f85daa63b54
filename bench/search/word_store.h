#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "db/db_state.h"

namespace lumaquill::bench {

// What the search benchmarks share: a store of made-up words and the figures they print.

// Aborts with `what` on stderr unless `ok`: a benchmark has no way to go on.
void must(bool ok, const std::string& what);

// Opens `file` with the schema, as the application does.
db::Connection open_store(const std::filesystem::path& file);

// Adds `count` made-up words with gloss-like meanings to the store at `file`, in one transaction
// written with plain SQL (as an import or another program would), spread over 40 topics or all in
// `one_topic` when it is given (its row in `topics` made too). The same words every run; `seed`
// chooses another list.
void add_words(const std::filesystem::path& file, int count, unsigned seed = 12345,
               const std::string& one_topic = std::string());

// Wall time and the calling thread's CPU time (which a busy machine hardly changes), in ms.
using Clock = std::chrono::steady_clock;
double since_ms(Clock::time_point start);
double cpu_ms();

// The value below which `fraction` of `values` lie.
double percentile(std::vector<double> values, double fraction);

// One line of the figures of a timed call: p50 and p99 of its wall and CPU times.
std::string p50_p99(const std::vector<double>& wall, const std::vector<double>& cpu);

// "load average 1.00 0.80 0.50": on a busy machine the wall times are upper bounds.
std::string load_average();

}  // namespace lumaquill::bench

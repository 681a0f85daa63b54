#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace lumaquill::bench {

struct Median {
  double real_ms;
  double cpu_ms;
};

// Prints as usual and keeps each benchmark's medians for the ratios a benchmark prints at its end,
// by name and arguments ("BM_Name/arg:1", or "BM_Name" without arguments).
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.aggregate_name != "median") continue;
      const auto& name = run.run_name;
      medians[name.args.empty() ? name.function_name : name.function_name + "/" + name.args] =
          Median{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Median> medians;
};

// Initialises the library with the repetitions randomly interleaved, so that drift of the machine
// hits every side of a ratio alike.
inline void initialize_interleaved(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
}

}  // namespace lumaquill::bench

// A console reporter that also keeps each benchmark's best time per iteration over its
// repetitions, for the ratios a benchmark prints after its runs.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::bench {

// Keeps each benchmark's best time per iteration (in nanoseconds, whatever unit it shows) over its
// repetitions for the ratios: on a shared
// machine the fastest run is the one least disturbed. The console shows the repetitions' statistics.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        auto [best, added] = nanoseconds.try_emplace(run.benchmark_name(), ns);
        if (!added) best->second = std::min(best->second, ns);
      }
      if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
  std::map<std::string, double> nanoseconds;
};

// Runs the benchmarks the command line selects, five repetitions each unless it asks for another
// number, and gives each one's best time in nanoseconds; none for an argument it does not know.
inline std::optional<std::map<std::string, double>> RunKeepingBestTimes(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  if (std::none_of(args.begin(), args.end(), [](const char* arg) {
        return std::string_view(arg).starts_with("--benchmark_repetitions");
      }))
    args.push_back(repetitions.data());
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return std::nullopt;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.nanoseconds;
}

}  // namespace orv::bench

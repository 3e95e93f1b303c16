// A console reporter that also keeps each benchmark's times per iteration over its repetitions, for
// the ratios a benchmark prints after its runs: the best of them, or their median.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::bench {

// Keeps each benchmark's times per iteration (in nanoseconds, whatever unit it shows) over its
// repetitions. The console shows the repetitions' statistics.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration)
        times[run.benchmark_name()].push_back(run.GetAdjustedRealTime() * 1e9 /
                                              benchmark::GetTimeUnitMultiplier(run.time_unit));
      if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
  // On a shared machine the fastest run is the one least disturbed.
  std::map<std::string, double> Best() const {
    std::map<std::string, double> best;
    for (const auto& [name, values] : times) best[name] = *std::min_element(values.begin(), values.end());
    return best;
  }
  std::map<std::string, double> Medians() const {
    std::map<std::string, double> medians;
    for (auto [name, values] : times) {
      std::sort(values.begin(), values.end());
      const std::size_t n = values.size();
      medians[name] = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    return medians;
  }

 private:
  std::map<std::string, std::vector<double>> times;
};

// Runs the benchmarks the command line selects, five repetitions each unless it asks for another
// number, and keeps their times; none for an argument it does not know. `interleaved` runs the
// repetitions of all benchmarks in a random order, so that compared paths share the machine's load.
inline std::optional<RecordingReporter> RunKeepingTimes(int argc, char** argv, bool interleaved) {
  std::vector<char*> args(argv, argv + argc);
  auto given = [&args](std::string_view flag) {
    return std::any_of(args.begin(), args.end(), [flag](const char* arg) { return std::string_view(arg).starts_with(flag); });
  };
  std::string repetitions = "--benchmark_repetitions=5";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  if (!given("--benchmark_repetitions")) args.push_back(repetitions.data());
  if (interleaved && !given("--benchmark_enable_random_interleaving")) args.push_back(interleaving.data());
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return std::nullopt;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter;
}

// Each benchmark's best time in nanoseconds.
inline std::optional<std::map<std::string, double>> RunKeepingBestTimes(int argc, char** argv) {
  std::optional<RecordingReporter> reporter = RunKeepingTimes(argc, argv, false);
  if (!reporter) return std::nullopt;
  return reporter->Best();
}

// Each benchmark's median time in nanoseconds, the repetitions interleaved.
inline std::optional<std::map<std::string, double>> RunKeepingMedianTimes(int argc, char** argv) {
  std::optional<RecordingReporter> reporter = RunKeepingTimes(argc, argv, true);
  if (!reporter) return std::nullopt;
  return reporter->Medians();
}

}  // namespace orv::bench

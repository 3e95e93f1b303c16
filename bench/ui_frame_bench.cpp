// Frame logic of the sample main scene: everything a frame does but drawing (input, frame steps,
// tasks, layout), idle on the main menu, inside a tour and with a 40-year detail table open (480
// rows of six labels); and filling that table through the calculator's own path (a press of
// Calculate, texts included) beside the bare table computation of the calculator benchmark, on
// Decimal and on decimal128, for each scheme. The targets, printed last: at most 50 us a frame
// in all three, the fill within 2 times the bare computation, and the bare computation at least
// 5 times faster on Decimal than on decimal128.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "best_runs_reporter.h"
#include "calculator/calculator_scheme.h"
#include "calculator_tables.h"
#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"
#include "host/headless_services.h"
#include "tour/virtual_tour_manager.h"

namespace orv {
namespace {

constexpr float kFrame = 1.f / 60;

// The main scene of the sample development, started, with the menu shown and settled.
struct SampleApp {
  SampleApp()
      : folder(std::filesystem::temp_directory_path() / ("ui_frame_bench_" + std::to_string(::getpid()))),
        services({.dataDir = (std::filesystem::create_directories(folder), folder.string())}) {
    services.AttachTo(runtime);
    runtime.SetScene(LoadSceneManifest(std::string(ORVANTA_SAMPLE_DIR) + "/main/scenes.json", PlaceholderAssets()));
    Frames(120);
  }
  ~SampleApp() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
  }
  CalculatorScheme& Calculator() { return *FindController<CalculatorScheme>(); }
  // A 40-year loan of 800000000 at 10 percent computed from the input panel, by the scheme's
  // toggle (0 flat, 1 effective, 2 annuity).
  void Compute(int scheme = 2) {
    CalculatorScheme& c = Calculator();
    c.infieldUnitPrice->Type("1000000000");
    c.infieldDownpayment->Type("20");
    c.infieldLoanDuration->Type("40");
    c.listToggleInterestCalculate[size_t(scheme)]->SetIsOn(true);
    c.infieldInterestYear->Type("10");
    c.ButtonCalculate();
  }

  std::filesystem::path folder;
  HeadlessServices services;
  Runtime runtime;
};

void BM_MainMenuIdleFrame(benchmark::State& state) {
  SampleApp app;
  for (auto _ : state) app.runtime.Frame(kFrame);
}
BENCHMARK(BM_MainMenuIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_DetailTableOpenIdleFrame(benchmark::State& state) {
  SampleApp app;
  app.Calculator().ButtonCalculateScheme();
  app.Compute();
  app.Calculator().ButtonDetail();
  app.Frames(90);  // the slide ends
  for (auto _ : state) app.runtime.Frame(kFrame);
}
BENCHMARK(BM_DetailTableOpenIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_TourIdleFrame(benchmark::State& state) {
  SampleApp app;
  FindController<VirtualTourManager>()->ButtonSelectVirtualTour(0);
  app.Frames(120);  // the fade ends
  for (auto _ : state) app.runtime.Frame(kFrame);
}
BENCHMARK(BM_TourIdleFrame)->Unit(benchmark::kMicrosecond);

// After the first computation the 480 rows exist; each later one rewrites their texts.
template <int kScheme> void BM_FillDetailTable480(benchmark::State& state) {
  SampleApp app;
  app.Calculator().ButtonCalculateScheme();
  app.Compute(kScheme);
  for (auto _ : state) app.Calculator().ButtonCalculate();
}
BENCHMARK(BM_FillDetailTable480<0>)->Name("Fill480/Flat")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillDetailTable480<1>)->Name("Fill480/Effective")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillDetailTable480<2>)->Name("Fill480/Annuity")->Unit(benchmark::kMicrosecond);

constexpr int kMonths = 480;

#define ORV_BARE_TABLE(Scheme, Type, Numbers)                                                         \
  BENCHMARK(bench::BM_TablePass<bench::Numbers, bench::Table##Scheme<bench::Numbers, true>, kMonths>) \
      ->Name("Table480/" #Scheme "/" #Type)                                                           \
      ->Unit(benchmark::kMicrosecond);
#define ORV_BARE_TABLES(Scheme)                   \
  ORV_BARE_TABLE(Scheme, Decimal, DecimalNumbers) \
  ORV_BARE_TABLE(Scheme, decimal128, Decimal128Numbers)
ORV_BARE_TABLES(Flat)
ORV_BARE_TABLES(Effective)
ORV_BARE_TABLES(Annuity)

void PrintTargets(const std::map<std::string, double>& ns) {
  auto us = [&ns](const std::string& name) {
    auto it = ns.find(name);
    return it == ns.end() ? 0.0 : it->second / 1000;
  };
  auto verdict = [](bool met) { return met ? "met" : "NOT met"; };  // a missing run is not met
  std::printf("\nFrame logic, best runs (target: at most 50 us)\n");
  for (const char* frame : {"BM_MainMenuIdleFrame", "BM_TourIdleFrame", "BM_DetailTableOpenIdleFrame"})
    std::printf("  %-30s %8.1f us  %s\n", frame, us(frame), verdict(us(frame) > 0 && us(frame) <= 50));
  std::printf("\n480 rows (targets: the fill at most 2x the bare table; decimal128 at least 5x the bare table)\n");
  std::printf("  %-10s %10s %10s %10s %8s %12s\n", "", "fill", "Decimal", "decimal128", "fill/bare", "d128/Decimal");
  for (const char* scheme : {"Flat", "Effective", "Annuity"}) {
    double fill = us(std::string("Fill480/") + scheme);
    double bare = us(std::string("Table480/") + scheme + "/Decimal");
    double d128 = us(std::string("Table480/") + scheme + "/decimal128");
    double fillRatio = bare > 0 ? fill / bare : 0, d128Ratio = bare > 0 ? d128 / bare : 0;
    std::printf("  %-10s %7.0f us %7.0f us %7.0f us %7.2fx %11.2fx  fill %s, decimal128 %s\n", scheme, fill, bare,
                d128, fillRatio, d128Ratio, verdict(fillRatio > 0 && fillRatio <= 2), verdict(d128Ratio >= 5));
  }
}

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
  auto best = orv::bench::RunKeepingBestTimes(argc, argv);
  if (!best) return 1;
  orv::PrintTargets(*best);
  return 0;
}

// Frame logic of the sample main scene: everything a frame does but drawing (input, frame steps,
// tasks, layout), idle on the main menu, inside a tour and with a 40-year detail table open (480
// rows of six labels), and filling that table through the calculator's own path (its texts
// included). The targets: at most 50 us a frame in all three, and the fill within 2 times the
// calculator benchmark's bare table computation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "calculator/calculator_scheme.h"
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
  // A 40-year annuity loan computed from the input panel.
  void Compute() {
    CalculatorScheme& c = Calculator();
    c.infieldUnitPrice->Type("1000000000");
    c.infieldDownpayment->Type("20");
    c.infieldLoanDuration->Type("40");
    c.listToggleInterestCalculate[2]->SetIsOn(true);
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
void BM_FillDetailTable480(benchmark::State& state) {
  SampleApp app;
  app.Calculator().ButtonCalculateScheme();
  app.Compute();
  for (auto _ : state) app.Calculator().ButtonCalculate();
}
BENCHMARK(BM_FillDetailTable480)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orv

BENCHMARK_MAIN();

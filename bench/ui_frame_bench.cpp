// Frame logic of the sample main scene: everything a frame does but drawing (input, frame steps,
// tasks, layout), idle on the main menu, inside a tour and with a 40-year detail table open (480
// rows of six labels). The target, printed last: at most 50 us a frame in all three. Beside them, the
// frames after the Detail taps that close and open the table. Filling the table and the number types
// beneath it are measured by calculator_bench.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "best_runs_reporter.h"
#include "calculator/calculator_scheme.h"
#include "sample_app.h"
#include "tour/virtual_tour_manager.h"

namespace orv {
namespace {

// The main scene of the sample development, started, with the menu shown and settled.
struct MenuApp : bench::SampleApp {
  MenuApp() : bench::SampleApp("ui_frame_bench", 120) {}
  CalculatorScheme& Calculator() { return *FindController<CalculatorScheme>(); }
  // A 40-year annuity loan of 800000000 at 10 percent computed from the input panel.
  void Compute() {
    CalculatorScheme& c = Calculator();
    c.infieldUnitPrice->Type("1000000000");
    c.infieldDownpayment->Type("20");
    c.infieldLoanDuration->Type("40");
    c.listToggleInterestCalculate[2]->SetIsOn(true);
    c.infieldInterestYear->Type("10");
    c.ButtonCalculate();
  }
};

void BM_MainMenuIdleFrame(benchmark::State& state) {
  MenuApp app;
  for (auto _ : state) app.runtime.Frame(MenuApp::kFrame);
}
BENCHMARK(BM_MainMenuIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_DetailTableOpenIdleFrame(benchmark::State& state) {
  MenuApp app;
  app.Calculator().ButtonCalculateScheme();
  app.Compute();
  app.Calculator().ButtonDetail();
  app.Frames(90);  // the slide ends
  for (auto _ : state) app.runtime.Frame(MenuApp::kFrame);
}
BENCHMARK(BM_DetailTableOpenIdleFrame)->Unit(benchmark::kMicrosecond);

// The Detail tap closing the open table and the frame after it, then the tap opening it again and
// its frame: what a change of activity costs, where the walks of the tree run again.
void BM_DetailTableTapFrames(benchmark::State& state) {
  MenuApp app;
  app.Calculator().ButtonCalculateScheme();
  app.Compute();
  app.Calculator().ButtonDetail();
  app.Frames(90);
  for (auto _ : state)
    for (int tap = 0; tap < 2; ++tap) {
      app.Calculator().ButtonDetail();
      app.runtime.Frame(MenuApp::kFrame);
    }
}
BENCHMARK(BM_DetailTableTapFrames)->Unit(benchmark::kMicrosecond);

void BM_TourIdleFrame(benchmark::State& state) {
  MenuApp app;
  FindController<VirtualTourManager>()->ButtonSelectVirtualTour(0);
  app.Frames(120);  // the fade ends
  for (auto _ : state) app.runtime.Frame(MenuApp::kFrame);
}
BENCHMARK(BM_TourIdleFrame)->Unit(benchmark::kMicrosecond);

void PrintTargets(const std::map<std::string, double>& ns) {
  auto us = [&ns](const std::string& name) {
    auto it = ns.find(name);
    return it == ns.end() ? 0.0 : it->second / 1000;
  };
  auto verdict = [](bool met) { return met ? "met" : "NOT met"; };  // a missing run is not met
  std::printf("\nFrame logic, best runs\n");
  for (const char* frame : {"BM_MainMenuIdleFrame", "BM_TourIdleFrame", "BM_DetailTableOpenIdleFrame"})
    std::printf("  %-30s %8.1f us (target at most 50 us): %s\n", frame, us(frame),
                verdict(us(frame) > 0 && us(frame) <= 50));
  std::printf("Closing and opening the table by two Detail taps, with a frame after each: %.1f us\n",
              us("BM_DetailTableTapFrames"));
}

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
  auto best = orv::bench::RunKeepingBestTimes(argc, argv);
  if (!best) return 1;
  orv::PrintTargets(*best);
  return 0;
}

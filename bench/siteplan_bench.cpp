// The site plan on the sample development (1196 units in four towers): opening the 400-unit
// stacking plan of Tower C, applying a filter, and a status refresh of every unit from a full
// availability list (read with libcsv, taken into the catalogue, the plan recoloured), each with
// the frame after it; and an idle frame with the plan open. Targets, printed last: at most one
// 16.7 ms frame for each of the first three, at most 50 us for the idle frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "best_runs_reporter.h"
#include "sample_app.h"
#include "siteplan/site_plan_manager.h"

namespace orv {
namespace {

struct SitePlanApp : bench::SampleApp {
  SitePlanApp() : bench::SampleApp("siteplan_bench", 120) {
    Manager().ButtonSitePlan();
    Frames(10);
  }
  SitePlanManager& Manager() { return *FindController<SitePlanManager>(); }
};

// Every unit with one status, so that two lists in turn change every cell.
std::string FullList(const SitePlanCatalogue& catalogue, const char* status) {
  std::string csv = "unit,status,price\r\n";
  for (const auto& tower : catalogue.listTowerPlan)
    for (const auto& unit : tower.listUnit) csv += unit.code + "," + status + ",\"1,000,000,000\"\r\n";
  return csv;
}

void BM_OpenStackingPlan400(benchmark::State& state) {
  SitePlanApp app;
  int tower = 0;
  for (auto _ : state) {
    // Tower C has 40 floors of 10; another tower in between, so that each open lays out anew.
    app.Manager().ButtonTower(tower == 0 ? 2 : 0);
    app.runtime.Frame(SitePlanApp::kFrame);
    tower = 1 - tower;
  }
}
BENCHMARK(BM_OpenStackingPlan400)->Unit(benchmark::kMicrosecond);

void BM_ApplyFilter(benchmark::State& state) {
  SitePlanApp app;
  app.Manager().ButtonTower(2);
  app.Frames(10);
  for (auto _ : state) {
    app.Manager().ButtonFilterBedrooms();
    app.runtime.Frame(SitePlanApp::kFrame);
  }
}
BENCHMARK(BM_ApplyFilter)->Unit(benchmark::kMicrosecond);

void BM_StatusRefreshAllUnits(benchmark::State& state) {
  SitePlanApp app;
  app.Manager().ButtonTower(2);
  app.Frames(10);
  const std::string lists[] = {FullList(*app.Manager().catalogue, "sold"), FullList(*app.Manager().catalogue, "available")};
  int which = 0;
  for (auto _ : state) {
    app.Manager().ApplyAvailability(lists[which], true);
    app.runtime.Frame(SitePlanApp::kFrame);
    which = 1 - which;
  }
}
BENCHMARK(BM_StatusRefreshAllUnits)->Unit(benchmark::kMicrosecond);

void BM_StackingPlanIdleFrame(benchmark::State& state) {
  SitePlanApp app;
  app.Manager().ButtonTower(2);
  app.Frames(30);
  for (auto _ : state) app.runtime.Frame(SitePlanApp::kFrame);
}
BENCHMARK(BM_StackingPlanIdleFrame)->Unit(benchmark::kMicrosecond);

bool PrintTargets(const std::map<std::string, double>& ns) {
  auto us = [&ns](const std::string& name) {
    auto it = ns.find(name);
    return it == ns.end() ? 0.0 : it->second / 1000;
  };
  bool all = true;
  auto line = [&](const char* name, double target) {
    const bool met = us(name) > 0 && us(name) <= target;  // a missing run is not met
    all = all && met;
    std::printf("  %-28s %9.1f us (target at most %.0f us): %s\n", name, us(name), target, met ? "met" : "NOT met");
  };
  std::printf("\nSite plan, best runs\n");
  line("BM_OpenStackingPlan400", 16700);
  line("BM_ApplyFilter", 16700);
  line("BM_StatusRefreshAllUnits", 16700);
  line("BM_StackingPlanIdleFrame", 50);
  return all;
}

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
  auto best = orv::bench::RunKeepingBestTimes(argc, argv);
  if (!best) return 1;
  return orv::PrintTargets(*best) ? 0 : 1;
}

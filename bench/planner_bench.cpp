// The loan planner recomputing a comparison of four 40-year scenarios (fixed then floating annuity,
// tiered effective, one with a yearly extra payment, a flat annuity): the figures alone (each
// scenario's schedule, the schedule without its extra payment, the two stress cases and the costs),
// and the controller's Compute on the sample main scene, which also writes the comparison, the costs
// and the chart's bars. Target: the controller's whole recompute within one frame at 60 Hz.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "best_runs_reporter.h"
#include "planner/loan_planner.h"
#include "sample_app.h"

namespace orv {
namespace {

using namespace orv::bench;

constexpr double kFrameNs = 1e9 / 60;

ScenarioTexts Typed(LoanScheme scheme, std::array<std::string, 4> years, std::array<std::string, 4> rates) {
  ScenarioTexts s{.scheme = scheme, .downPayment = "20", .termYears = "40", .periodYears = years, .periodRates = rates};
  return s;
}

const ScenarioTexts kScenarios[] = {
    Typed(LoanScheme::Annuity, {"3", "2", "", ""}, {"3.75", "7.5", "11", ""}),
    Typed(LoanScheme::Effective, {"3", "2", "5", ""}, {"3.75", "7.5", "9", "11"}),
    [] {
      ScenarioTexts s = Typed(LoanScheme::Annuity, {"5", "", "", ""}, {"6", "10", "", ""});
      s.extraAmount = "20000000";
      s.extraMonth = "12";
      s.extraYearly = true;
      return s;
    }(),
    Typed(LoanScheme::Annuity, {"", "", "", ""}, {"10", "", "", ""}),
};

void BM_Figures(benchmark::State& state) {
  PlannerTexts texts{.price = "1000000000", .scenarios = {std::begin(kScenarios), std::end(kScenarios)}};
  auto read = ReadPlannerInputs(texts, NumberFormat{});
  const PlannerInputs& inputs = std::get<PlannerInputs>(read);
  const std::vector<CostItem> costs = {{"Provision", CostBasis::PercentOfLoan, Decimal(1), {}},
                                       {"Tax", CostBasis::PercentOfPrice, Decimal(5), Decimal(80000000)}};
  LoanSchedule schedule, plain, stressed2, stressed4;
  SigningCosts signing;
  for (auto _ : state) {
    for (const Scenario& s : inputs.scenarios) {
      LoanTerms withoutExtra = s.terms;
      withoutExtra.extras.clear();
      ComputeSchedule(s.terms, schedule);
      ComputeSchedule(withoutExtra, plain);
      ComputeSchedule(StressedTerms(s.terms, 2), stressed2);
      ComputeSchedule(StressedTerms(s.terms, 4), stressed4);
      ComputeSigningCosts(costs, inputs.price, s.downPayment, s.terms.principal, signing);
      benchmark::DoNotOptimize(schedule.totalPaid);
    }
  }
}
BENCHMARK(BM_Figures)->Name("Planner/Figures")->Unit(benchmark::kMicrosecond);

// The buyer's Compute on the sample scene, the four scenarios typed into the editor's tabs.
struct SamplePlanner : SampleApp {
  SamplePlanner() : SampleApp("planner_bench", 60) {
    planner = FindController<LoanPlanner>();
    planner->OpenWithPrice(Decimal(1000000000));
    for (int i = 0; i < 4; ++i) {
      planner->listToggleScenario[i]->SetIsOn(true);
      const ScenarioTexts& s = kScenarios[i];
      planner->listToggleScheme[s.scheme == LoanScheme::Effective ? 1 : 0]->SetIsOn(true);
      planner->infieldDownPayment->Type(s.downPayment);
      planner->infieldTerm->Type(s.termYears);
      for (int t = 0; t < 4; ++t) {
        planner->listInfieldPeriodYears[t]->Type(s.periodYears[t]);
        planner->listInfieldPeriodRate[t]->Type(s.periodRates[t]);
      }
      planner->infieldExtraAmount->Type(s.extraAmount);
      planner->infieldExtraMonth->Type(s.extraMonth);
      planner->toggleExtraYearly->SetIsOn(s.extraYearly);
    }
    planner->infieldIncome->Type("25000000");
    planner->ButtonCompute();
  }
  LoanPlanner* planner = nullptr;
};

void BM_Controller(benchmark::State& state) {
  SamplePlanner app;
  if (app.planner->scenarioCount != 4) state.SkipWithError("the sample planner did not compute four scenarios");
  for (auto _ : state) app.planner->ButtonCompute();
}
BENCHMARK(BM_Controller)->Name("Planner/Controller")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
  auto medians = orv::bench::RunKeepingMedianTimes(argc, argv);
  if (!medians) return 1;
  const double figures = (*medians)["Planner/Figures"], controller = (*medians)["Planner/Controller"];
  std::printf("four 40-year scenarios, figures alone: %.2f ms; the controller's recompute: %.2f ms; one frame: %.2f ms\n",
              figures / 1e6, controller / 1e6, orv::kFrameNs / 1e6);
  const bool met = controller > 0 && controller < orv::kFrameNs;
  std::printf("the recompute within one frame (target under %.2f ms): %s\n", orv::kFrameNs / 1e6, met ? "met" : "NOT met");
  return met ? 0 : 1;
}

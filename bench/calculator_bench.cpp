// The credit calculator's 40-year tables (480 months) and the decimal operations beneath them, on our
// Decimal, on GCC's decimal floating point (std::decimal::decimal128) and on double, in one run (the
// table passes are calculator_tables.h). A table is measured with the texts and with the rounding
// alone, since the string work is the same for every number type. Beside it, the controller's real
// path on the sample main scene: Calculate filling the 480 rows, and that with Detail opening the
// table. The ratios and their targets come last: the table on Decimal at least 5 times faster than
// on decimal128, the controller's fill at most 2 times the bare table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "best_runs_reporter.h"
#include "calculator_tables.h"
#include "sample_app.h"

namespace orv {
namespace {

using namespace orv::bench;

constexpr int kMonths = 480;

#define ORV_TABLE(Scheme, Type, Numbers)                                                                     \
  BENCHMARK(BM_TablePass<Numbers, Table##Scheme<Numbers, true>, kMonths>)->Name("Table/" #Scheme "/" #Type); \
  BENCHMARK(BM_TablePass<Numbers, Table##Scheme<Numbers, false>, kMonths>)->Name("Rounding/" #Scheme "/" #Type);
#define ORV_TABLES(Scheme)                         \
  ORV_TABLE(Scheme, Decimal, DecimalNumbers)       \
  ORV_TABLE(Scheme, decimal128, Decimal128Numbers) \
  ORV_TABLE(Scheme, double, DoubleNumbers)
ORV_TABLES(Flat)
ORV_TABLES(Effective)
ORV_TABLES(Annuity)

// ---- the controller's real path: the sample main scene, headless, its 480 rows made once ---------------
// What a buyer's taps do once the inputs are typed: Calculate computes the loan and writes the texts of
// every row and of the result panel; Detail opens the table (its rows become active in the tree). No
// frame runs: layout and drawing are the frame benchmark's.
struct SampleCalculator : SampleApp {
  SampleCalculator() : SampleApp("calculator_bench", 60) {
    calculator = FindController<CalculatorScheme>();
    calculator->ButtonCalculateScheme();
  }
  // The worked example's loan over 40 years, typed as a buyer types it; the first Calculate makes the rows.
  void TypeLoan(int scheme) {
    calculator->infieldUnitPrice->Type("1000000000");
    calculator->infieldDownpayment->Type("20");
    calculator->infieldLoanDuration->Type(std::to_string(kMonths / 12));
    calculator->listToggleInterestCalculate[scheme]->SetIsOn(true);
    calculator->infieldInterestYear->Type("10");
    calculator->ButtonCalculate();
  }

  CalculatorScheme* calculator = nullptr;
};

template <int kScheme, bool kOpen> void BM_Controller(benchmark::State& state) {
  SampleCalculator app;
  app.TypeLoan(kScheme);
  if (app.calculator->transDetail->ChildCount() != kMonths) state.SkipWithError("the sample table did not get 480 rows");
  for (auto _ : state) {
    app.calculator->ButtonCalculate();
    if constexpr (kOpen) app.calculator->ButtonDetail();
  }
}
BENCHMARK(BM_Controller<0, false>)->Name("Controller/Flat");
BENCHMARK(BM_Controller<1, false>)->Name("Controller/Effective");
BENCHMARK(BM_Controller<2, false>)->Name("Controller/Annuity");
BENCHMARK(BM_Controller<0, true>)->Name("ControllerOpen/Flat");
BENCHMARK(BM_Controller<1, true>)->Name("ControllerOpen/Effective");
BENCHMARK(BM_Controller<2, true>)->Name("ControllerOpen/Annuity");

// ---- single operations on the operands the tables use -----------------------------------------------
template <class N> struct Operands {
  typename N::Number balance = N::Sub(N::Div(N::Of(800000000), N::Of(7)), N::Of(3));  // 28 digits
  typename N::Number rateMonth = N::Div(N::Of(10), N::Of(12));
  typename N::Number main = N::Div(N::Of(800000000), N::Of(120));
  typename N::Number hundred = N::Of(100);
};

// The operands go through DoNotOptimize every time, so no operation is folded at compile time.
template <class N> void BM_Add(benchmark::State& state) {
  Operands<N> o;
  for (auto _ : state) {
    benchmark::DoNotOptimize(o);
    benchmark::DoNotOptimize(N::Add(o.balance, o.main));
  }
}
template <class N> void BM_Mul(benchmark::State& state) {
  Operands<N> o;
  for (auto _ : state) {
    benchmark::DoNotOptimize(o);
    benchmark::DoNotOptimize(N::Mul(o.rateMonth, o.balance));
  }
}
template <class N> void BM_Div(benchmark::State& state) {
  Operands<N> o;
  for (auto _ : state) {
    benchmark::DoNotOptimize(o);
    benchmark::DoNotOptimize(N::Div(o.balance, o.hundred));
  }
}
template <class N> void BM_Text(benchmark::State& state) {
  Operands<N> o;
  std::string money;
  for (auto _ : state) {
    benchmark::DoNotOptimize(o);
    MoneyText<N>(o.balance, money);
    benchmark::DoNotOptimize(money);
  }
}

#define ORV_OPERATION(Op)                                               \
  BENCHMARK(BM_##Op<DecimalNumbers>)->Name("Op/" #Op "/Decimal");       \
  BENCHMARK(BM_##Op<Decimal128Numbers>)->Name("Op/" #Op "/decimal128"); \
  BENCHMARK(BM_##Op<DoubleNumbers>)->Name("Op/" #Op "/double");
ORV_OPERATION(Add)
ORV_OPERATION(Mul)
ORV_OPERATION(Div)
ORV_OPERATION(Text)

// Whether every target was met.
bool PrintRatios(const std::map<std::string, double>& ns) {
  auto time = [&ns](const std::string& name) {
    auto it = ns.find(name);
    return it == ns.end() ? 0.0 : it->second;
  };
  auto ratio = [&time](const std::string& slow, const std::string& fast) {
    return time(fast) == 0 ? 0.0 : time(slow) / time(fast);
  };
  std::printf("\nTimes of the same work relative to Decimal, medians (above 1: Decimal is faster)\n");
  std::printf("%-30s %10s %10s\n", "", "decimal128", "double");
  bool decimalMet = true;
  std::string tables;
  for (const char* scheme : {"Flat", "Effective", "Annuity"}) {
    for (const char* pass : {"Table", "Rounding"}) {
      std::string base = std::string(pass) + "/" + scheme + "/";
      double vsDecimal128 = ratio(base + "decimal128", base + "Decimal");
      if (std::string(pass) == "Table") {
        decimalMet = decimalMet && vsDecimal128 >= 5;
        char figure[48];
        std::snprintf(figure, sizeof figure, "%s%s %.2fx", tables.empty() ? "" : ", ", scheme, vsDecimal128);
        tables += figure;
      }
      std::string label = std::string(pass == std::string("Table") ? "table " : "table without texts ") + scheme;
      std::printf("%-30s %9.2fx %9.2fx\n", label.c_str(), vsDecimal128, ratio(base + "double", base + "Decimal"));
    }
  }
  for (const char* op : {"Add", "Mul", "Div", "Text"}) {
    std::string base = std::string("Op/") + op + "/";
    std::string label = "operation " + std::string(op);
    std::printf("%-30s %9.2fx %9.2fx\n", label.c_str(), ratio(base + "decimal128", base + "Decimal"),
                ratio(base + "double", base + "Decimal"));
  }

  std::printf("\nThe controller's real path on the sample scene (480 rows), against the bare table on Decimal:\n");
  std::printf("  %-10s %10s %12s %10s %16s %10s\n", "", "table", "Calculate", "ratio", "Calculate+Detail", "ratio");
  bool fillMet = true;
  std::string fills;
  for (const char* scheme : {"Flat", "Effective", "Annuity"}) {
    const std::string table = std::string("Table/") + scheme + "/Decimal";
    const std::string fill = std::string("Controller/") + scheme, open = std::string("ControllerOpen/") + scheme;
    const double fillRatio = ratio(fill, table), openRatio = ratio(open, table);
    fillMet = fillMet && openRatio > 0 && openRatio <= 2;
    char figure[48];
    std::snprintf(figure, sizeof figure, "%s%s %.2fx", fills.empty() ? "" : ", ", scheme, openRatio);
    fills += figure;
    std::printf("  %-10s %7.1f us %9.1f us %9.2fx %13.1f us %9.2fx\n", scheme, time(table) / 1000, time(fill) / 1000,
                fillRatio, time(open) / 1000, openRatio);
  }
  std::printf("\ntables, decimal128's time over Decimal's: %s (target at least 5x): %s\n", tables.c_str(),
              decimalMet ? "met" : "NOT met");
  std::printf("the controller's fill with the table opened over the bare table: %s (target at most 2x): %s\n",
              fills.c_str(), fillMet ? "met" : "NOT met");
  return decimalMet && fillMet;
}

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
  auto medians = orv::bench::RunKeepingMedianTimes(argc, argv);
  if (!medians) return 1;
  return orv::PrintRatios(*medians) ? 0 : 1;
}

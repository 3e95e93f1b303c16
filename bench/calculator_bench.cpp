// The credit calculator's 360-month tables and the decimal operations beneath them, on our Decimal,
// on GCC's decimal floating point (std::decimal::decimal128) and on double, in one run (the table
// passes are calculator_tables.h). A table is measured with the texts and with the rounding alone,
// since the string work is the same for every number type; the controller's own fill into reused
// scene rows is measured beside it. The ratios come last; the table on Decimal is meant to be at
// least 5 times faster than on decimal128.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "best_runs_reporter.h"
#include "calculator_tables.h"
#include "engine/core/runtime.h"

namespace orv {
namespace {

using namespace orv::bench;

constexpr int kMonths = 360;

template <class N, void (*Table)(const Loan<N>&, Texts&)> void BM_Table(benchmark::State& state) {
  Loan<N> loan(kMonths);
  Texts texts(kMonths);
  for (auto _ : state) {
    benchmark::DoNotOptimize(loan);
    Table(loan, texts);
    benchmark::DoNotOptimize(texts);
  }
}

#define ORV_TABLE(Scheme, Type, Numbers)                                                          \
  BENCHMARK(BM_Table<Numbers, Table##Scheme<Numbers, true>>)->Name("Table/" #Scheme "/" #Type); \
  BENCHMARK(BM_Table<Numbers, Table##Scheme<Numbers, false>>)->Name("Rounding/" #Scheme "/" #Type);
#define ORV_TABLES(Scheme)                          \
  ORV_TABLE(Scheme, Decimal, DecimalNumbers)       \
  ORV_TABLE(Scheme, decimal128, Decimal128Numbers) \
  ORV_TABLE(Scheme, double, DoubleNumbers)
ORV_TABLES(Flat)
ORV_TABLES(Effective)
ORV_TABLES(Annuity)

// ---- the controller's own fill, on 360 reused scene rows --------------------------------------------
template <StatusScheme Scheme> void BM_ControllerTable(benchmark::State& state) {
  Runtime runtime;
  runtime.SetScene(std::make_unique<Scene>());
  Template& row = runtime.GetScene().AddTemplate("Row", true);
  for (int column = 0; column < 6; ++column)
    CreateObject("Column" + std::to_string(column), &row.Root().GetTransform(), true).AddComponent<Text>();
  Object& owner = CreateObject("Calculator", nullptr, true);
  auto& calc = owner.AddComponent<CalculatorScheme>();
  calc.prefabCalculatorSchemaDetail = row;
  calc.transDetail = CreateObject("Detail", &owner.GetTransform(), true).GetTransform();

  Loan<DecimalNumbers> loan(kMonths);
  calc.status = Scheme;
  calc.PriceKpr = loan.financed;
  calc.DurationLoan = loan.months;
  calc.InterestMonth = loan.rateMonth;
  calc.PriceCreditMain = loan.main;
  calc.PriceCreditInterest = loan.interest;
  calc.PriceCredit = calc.status == StatusScheme::Anuitas ? loan.annuityCredit : loan.flatCredit;
  calc.SetDataViewerDetailResult();  // makes the rows once, as the first computation does
  for (auto _ : state) benchmark::DoNotOptimize(calc.SetDataViewerDetailResult());
}
BENCHMARK(BM_ControllerTable<StatusScheme::Flat>)->Name("Controller/Flat");
BENCHMARK(BM_ControllerTable<StatusScheme::Efective>)->Name("Controller/Effective");
BENCHMARK(BM_ControllerTable<StatusScheme::Anuitas>)->Name("Controller/Annuity");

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

#define ORV_OPERATION(Op)                                                          \
  BENCHMARK(BM_##Op<DecimalNumbers>)->Name("Op/" #Op "/Decimal");                 \
  BENCHMARK(BM_##Op<Decimal128Numbers>)->Name("Op/" #Op "/decimal128");           \
  BENCHMARK(BM_##Op<DoubleNumbers>)->Name("Op/" #Op "/double");
ORV_OPERATION(Add)
ORV_OPERATION(Mul)
ORV_OPERATION(Div)
ORV_OPERATION(Text)

void PrintRatios(const std::map<std::string, double>& ns) {
  auto time = [&ns](const std::string& name) {
    auto it = ns.find(name);
    return it == ns.end() ? 0.0 : it->second;
  };
  auto ratio = [&time](const std::string& slow, const std::string& fast) {
    return time(fast) == 0 ? 0.0 : time(slow) / time(fast);
  };
  std::printf("\nTimes of the same work relative to Decimal, best runs (above 1: Decimal is faster)\n");
  std::printf("%-30s %10s %10s\n", "", "decimal128", "double");
  bool met = true;
  for (const char* scheme : {"Flat", "Effective", "Annuity"}) {
    for (const char* pass : {"Table", "Rounding"}) {
      std::string base = std::string(pass) + "/" + scheme + "/";
      double vsDecimal128 = ratio(base + "decimal128", base + "Decimal");
      if (std::string(pass) == "Table") met = met && vsDecimal128 >= 5;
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
  std::printf("\nThe controller's fill into 360 scene rows, against the Decimal table pass:\n");
  for (const char* scheme : {"Flat", "Effective", "Annuity"})
    std::printf("  %-10s %8.0f us, %.2fx\n", scheme, time(std::string("Controller/") + scheme) / 1000,
                ratio(std::string("Controller/") + scheme, std::string("Table/") + scheme + "/Decimal"));
  std::printf("\nTarget, every table at least 5x faster on Decimal than on decimal128: %s\n", met ? "met" : "NOT met");
}

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
  auto best = orv::bench::RunKeepingBestTimes(argc, argv);
  if (!best) return 1;
  orv::PrintRatios(*best);
  return 0;
}

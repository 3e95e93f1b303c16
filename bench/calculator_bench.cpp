// The credit calculator's 360-month tables and the decimal operations beneath them, on our Decimal,
// on GCC's decimal floating point (std::decimal::decimal128) and on double, in one run. A table pass
// does per month what the controller's fill does: the scheme's arithmetic, then the five amounts
// rounded to whole rupiah (ties to even) and made into money texts. It is measured with the texts
// and with the rounding alone, since the string work is the same for every number type; the
// controller's own fill into reused scene rows is measured beside it. The ratios come last; the
// table on Decimal is meant to be at least 5 times faster than on decimal128.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <decimal/decimal>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/calculator_scheme.h"
#include "engine/core/runtime.h"

namespace orv {
namespace {

constexpr int kMonths = 360;
using Texts = std::array<std::array<std::string, 6>, kMonths>;
using Digits = Decimal::TextBuffer;

std::string_view WholeDigits(long long whole, Digits& buffer) {
  return {buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole).ptr};
}

// ---- the three number types behind one set of operations -----------------------------------------
struct DecimalNumbers {
  using Number = Decimal;
  static Number Of(long long v) { return Decimal(v); }
  static Number Add(const Number& a, const Number& b) { return *(a + b); }
  static Number Sub(const Number& a, const Number& b) { return *(a - b); }
  static Number Mul(const Number& a, const Number& b) { return *(a * b); }
  static Number Div(const Number& a, const Number& b) { return *(a / b); }
  static Number FromPower(double power) { return *Decimal::FromDouble(power); }
  static Number Whole(const Number& a) { return a.Round(); }
  static std::string_view Digits(const Number& whole, Digits& buffer) { return whole.ToChars(buffer); }
};

struct Decimal128Numbers {
  using Number = std::decimal::decimal128;
  static Number Of(long long v) { return Number(v); }
  static Number Add(Number a, Number b) { return a + b; }
  static Number Sub(Number a, Number b) { return a - b; }
  static Number Mul(Number a, Number b) { return a * b; }
  static Number Div(Number a, Number b) { return a / b; }
  // Through 15 significant digits, as the calculator converts a double.
  static Number FromPower(double power) {
    int exponent = power == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(power))));
    long long mantissa = std::llround(power * std::pow(10.0, 14 - exponent));
    return std::decimal::make_decimal128(mantissa, exponent - 14);
  }
  static long long Whole(Number a) {
    static const Number half = std::decimal::make_decimal128(5LL, -1);
    long long whole = std::decimal::decimal_to_long_long(a);  // toward zero
    Number rest = a - Number(whole);
    if (rest > half || (rest == half && whole % 2 != 0)) ++whole;
    if (rest < -half || (rest == -half && whole % 2 != 0)) --whole;
    return whole;
  }
  static std::string_view Digits(long long whole, Digits& buffer) { return WholeDigits(whole, buffer); }
};

struct DoubleNumbers {
  using Number = double;
  static Number Of(long long v) { return static_cast<double>(v); }
  static Number Add(Number a, Number b) { return a + b; }
  static Number Sub(Number a, Number b) { return a - b; }
  static Number Mul(Number a, Number b) { return a * b; }
  static Number Div(Number a, Number b) { return a / b; }
  static Number FromPower(double power) { return power; }
  static long long Whole(Number a) { return static_cast<long long>(std::nearbyint(a)); }  // ties to even
  static std::string_view Digits(long long whole, Digits& buffer) { return WholeDigits(whole, buffer); }
};

// As the controller writes a money text: into the label's string, which keeps its storage.
template <class N> void MoneyText(const typename N::Number& amount, std::string& money) {
  Digits digits;
  CalculatorScheme::StringConfig1(N::Digits(N::Whole(amount), digits), money);
}

// The worked example's loan over 30 years: 800000000 financed at 10 percent a year.
template <class N> struct Loan {
  using Number = typename N::Number;
  Number financed = N::Of(800000000);
  Number months = N::Of(kMonths);
  Number rateYear = N::Of(10);
  Number rateMonth = N::Div(rateYear, N::Of(12));
  Number main = N::Div(financed, months);
  Number interest = N::Div(N::Mul(N::Div(financed, N::Of(100)), rateYear), N::Of(12));
  Number flatCredit = N::Add(main, interest);
  Number annuityCredit = [this] {
    double growth = 10.0 / 12 / 100 + 1.0;  // the monthly rate as a double, as the controller takes it
    Number compound = N::FromPower(std::pow(growth, kMonths));
    return N::Mul(N::Mul(financed, N::Div(rateMonth, N::Of(100))), N::Div(compound, N::Sub(compound, N::Of(1))));
  }();
};

// With texts as the controller writes them, or only the whole rupiah they would show.
template <class N, bool kTexts> void WriteRow(Texts& out, int i, const std::array<typename N::Number, 5>& amounts) {
  if constexpr (kTexts) {
    Digits month;
    out[i][0] = WholeDigits(i + 1, month);
    for (int column = 1; column < 6; ++column) MoneyText<N>(amounts[column - 1], out[i][column]);
  } else {
    for (const auto& amount : amounts) benchmark::DoNotOptimize(N::Whole(amount));
  }
}

template <class N, bool kTexts> void TableFlat(const Loan<N>& loan, Texts& out) {
  auto balance = loan.financed;
  for (int i = 0; N::Of(i) < loan.months; ++i) {
    auto after = N::Sub(balance, loan.main);
    WriteRow<N, kTexts>(out, i, {balance, loan.main, loan.interest, loan.flatCredit, after});
    balance = after;
  }
}

template <class N, bool kTexts> void TableEffective(const Loan<N>& loan, Texts& out) {
  auto balance = loan.financed;
  auto totalInterest = N::Of(0), total = N::Of(0);
  for (int i = 0; N::Of(i) < loan.months; ++i) {
    auto interest = N::Div(N::Mul(loan.rateMonth, balance), N::Of(100));
    auto instalment = N::Add(loan.main, interest);
    auto after = N::Sub(balance, loan.main);
    totalInterest = N::Add(totalInterest, interest);
    total = N::Add(total, instalment);
    WriteRow<N, kTexts>(out, i, {balance, loan.main, interest, instalment, after});
    balance = after;
  }
  benchmark::DoNotOptimize(total);
}

template <class N, bool kTexts> void TableAnnuity(const Loan<N>& loan, Texts& out) {
  auto monthlyRate = N::Div(loan.rateMonth, N::Of(100));
  auto balance = loan.financed;
  auto totalInterest = N::Of(0), total = N::Of(0);
  for (int i = 0; N::Of(i) < loan.months; ++i) {
    auto interest = N::Mul(monthlyRate, balance);
    auto main = N::Sub(loan.annuityCredit, interest);
    auto after = N::Sub(balance, main);
    totalInterest = N::Add(totalInterest, interest);
    total = N::Add(total, loan.annuityCredit);
    WriteRow<N, kTexts>(out, i, {balance, main, interest, loan.annuityCredit, after});
    balance = after;
  }
  benchmark::DoNotOptimize(total);
}

template <class N, void (*Table)(const Loan<N>&, Texts&)> void BM_Table(benchmark::State& state) {
  Loan<N> loan;
  Texts texts;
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

  Loan<DecimalNumbers> loan;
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

// Keeps each benchmark's best time per iteration over its repetitions for the ratios: on a shared
// machine the fastest run is the one least disturbed. The console shows the repetitions' statistics.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        auto [best, added] = nanoseconds.try_emplace(run.benchmark_name(), run.GetAdjustedRealTime());
        if (!added) best->second = std::min(best->second, run.GetAdjustedRealTime());
      }
      if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
  std::map<std::string, double> nanoseconds;
};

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
  // Five repetitions unless the command line asks for another number.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  if (std::none_of(args.begin(), args.end(), [](const char* arg) {
        return std::string_view(arg).starts_with("--benchmark_repetitions");
      }))
    args.push_back(repetitions.data());
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  orv::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  orv::PrintRatios(reporter.nanoseconds);
  return 0;
}

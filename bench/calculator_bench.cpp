// The credit calculator's 40-year tables (480 months) and the decimal operations beneath them, on our
// Decimal, on GCC's decimal floating point (std::decimal::decimal128) and on double, in one run. A
// table pass does per month what the controller's fill does: the scheme's arithmetic, then the five
// amounts rounded to whole rupiah (ties to even) and made into money texts. It is measured with the
// texts and with the rounding alone, since the string work is the same for every number type. Beside
// it, the controller's real path on the sample main scene: Calculate filling the 480 rows, and that
// with Detail opening the table. The ratios and their targets come last: the table on Decimal at
// least 5 times faster than on decimal128, the controller's fill at most 2 times the bare table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <decimal/decimal>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "calculator/calculator_scheme.h"
#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"
#include "host/headless_services.h"

namespace orv {
namespace {

constexpr int kMonths = 480;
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
  // The controller's own: rounded, then written from the whole number.
  static void Money(const Number& a, std::string& money) { CalculatorScheme::MoneyText(a, money); }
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
  static void Money(Number a, std::string& money) { CalculatorScheme::MoneyText(Whole(a), money); }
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
  static void Money(Number a, std::string& money) { CalculatorScheme::MoneyText(Whole(a), money); }
};

// As the controller writes a money text: the amount rounded to whole rupiah, then the one text writer
// of every number type, into the label's string, which keeps its storage.
template <class N> void MoneyText(const typename N::Number& amount, std::string& money) { N::Money(amount, money); }

// The worked example's loan over 40 years: 800000000 financed at 10 percent a year.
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

// ---- the controller's real path: the sample main scene, headless, its 480 rows made once ---------------
// What a buyer's taps do once the inputs are typed: Calculate computes the loan and writes the texts of
// every row and of the result panel; Detail opens the table (its rows become active in the tree). No
// frame runs: layout and drawing are the frame benchmark's.
struct SampleCalculator {
  SampleCalculator()
      : folder(std::filesystem::temp_directory_path() / ("calculator_bench_" + std::to_string(::getpid()))),
        services({.dataDir = (std::filesystem::create_directories(folder), folder.string())}) {
    services.AttachTo(runtime);
    runtime.SetScene(LoadSceneManifest(std::string(ORVANTA_SAMPLE_DIR) + "/main/scenes.json", PlaceholderAssets()));
    for (int i = 0; i < 60; ++i) runtime.Frame(1.f / 60);
    calculator = FindController<CalculatorScheme>();
    calculator->ButtonCalculateScheme();
  }
  ~SampleCalculator() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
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

  std::filesystem::path folder;
  HeadlessServices services;
  Runtime runtime;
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

#define ORV_OPERATION(Op)                                                          \
  BENCHMARK(BM_##Op<DecimalNumbers>)->Name("Op/" #Op "/Decimal");                 \
  BENCHMARK(BM_##Op<Decimal128Numbers>)->Name("Op/" #Op "/decimal128");           \
  BENCHMARK(BM_##Op<DoubleNumbers>)->Name("Op/" #Op "/double");
ORV_OPERATION(Add)
ORV_OPERATION(Mul)
ORV_OPERATION(Div)
ORV_OPERATION(Text)

// Keeps each benchmark's median time per iteration over its repetitions for the ratios; the
// repetitions of all benchmarks run interleaved, so the compared paths share the machine's moods. The
// console shows the repetitions' statistics.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
      if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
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
  for (const char* scheme : {"Flat", "Effective", "Annuity"}) {
    for (const char* pass : {"Table", "Rounding"}) {
      std::string base = std::string(pass) + "/" + scheme + "/";
      double vsDecimal128 = ratio(base + "decimal128", base + "Decimal");
      if (std::string(pass) == "Table") decimalMet = decimalMet && vsDecimal128 >= 5;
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
  for (const char* scheme : {"Flat", "Effective", "Annuity"}) {
    const std::string table = std::string("Table/") + scheme + "/Decimal";
    const std::string fill = std::string("Controller/") + scheme, open = std::string("ControllerOpen/") + scheme;
    const double fillRatio = ratio(fill, table), openRatio = ratio(open, table);
    fillMet = fillMet && openRatio > 0 && openRatio <= 2;
    std::printf("  %-10s %7.1f us %9.1f us %9.2fx %13.1f us %9.2fx\n", scheme, time(table) / 1000, time(fill) / 1000,
                fillRatio, time(open) / 1000, openRatio);
  }
  std::printf("\nTarget, every table at least 5x faster on Decimal than on decimal128: %s\n",
              decimalMet ? "met" : "NOT met");
  std::printf("Target, the controller's fill with the table opened at most 2x the bare table: %s\n",
              fillMet ? "met" : "NOT met");
  return decimalMet && fillMet;
}

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
  // Five interleaved repetitions unless the command line asks otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5", interleaving = "--benchmark_enable_random_interleaving=true";
  auto given = [&args](std::string_view flag) {
    return std::any_of(args.begin(), args.end(), [flag](const char* arg) { return std::string_view(arg).starts_with(flag); });
  };
  if (!given("--benchmark_repetitions")) args.push_back(repetitions.data());
  if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleaving.data());
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  orv::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return orv::PrintRatios(reporter.Medians()) ? 0 : 1;
}

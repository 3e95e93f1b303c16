// The credit calculator's month tables as a benchmark computes them bare, on three number types
// behind one set of operations: our Decimal, GCC's decimal floating point
// (std::decimal::decimal128) and double. A table pass does per month what the controller's fill
// does: the scheme's arithmetic, then the five amounts rounded to whole rupiah (ties to even) and,
// with kTexts, made into money texts.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <decimal/decimal>
#include <string>
#include <vector>

#include "calculator/calculator_scheme.h"

namespace orv::bench {

using Texts = std::vector<std::array<std::string, 6>>;  // one row a month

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

// The fairest plain version: GCC's own decimal128 operators on values passed in registers, the
// same operations in the same order as on Decimal, and nothing converted that the work does not
// need.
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
  // The leanest whole-number rounding decimal128 offers: beside 9 * 10^33 an amount has no digit
  // left for a fraction, so the addition itself rounds it to the unit, ties to even (the default
  // rounding; the shift is even, so the parity is the amount's), and taking the shift off again is
  // exact. No comparison, no sign test, one conversion; exact for amounts below 10^33.
  static long long Whole(Number a) {
    static const Number shift = std::decimal::make_decimal128(9LL, 33);
    return std::decimal::decimal_to_long_long((a + shift) - shift);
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
// for every number type, into the label's string, which keeps its storage.
template <class N> void MoneyText(const typename N::Number& amount, std::string& money) { N::Money(amount, money); }

// The worked example's loan: 800000000 financed at 10 percent a year, over `count` months.
template <class N> struct Loan {
  using Number = typename N::Number;
  explicit Loan(int count) : count(count) {}
  int count;
  Number financed = N::Of(800000000);
  Number months = N::Of(count);
  Number rateYear = N::Of(10);
  Number rateMonth = N::Div(rateYear, N::Of(12));
  Number main = N::Div(financed, months);
  Number interest = N::Div(N::Mul(N::Div(financed, N::Of(100)), rateYear), N::Of(12));
  Number flatCredit = N::Add(main, interest);
  Number annuityCredit = [this] {
    double growth = 10.0 / 12 / 100 + 1.0;  // the monthly rate as a double, as the controller takes it
    Number compound = N::FromPower(std::pow(growth, count));
    return N::Mul(N::Mul(financed, N::Div(rateMonth, N::Of(100))), N::Div(compound, N::Sub(compound, N::Of(1))));
  }();
};

// With texts as the controller writes them, or only the whole rupiah they would show.
template <class N, bool kTexts> void WriteRow(Texts& out, int i, const std::array<typename N::Number, 5>& amounts) {
  if constexpr (kTexts) {
    CalculatorScheme::MonthText(i + 1, out[i][0]);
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

// One table pass an iteration, on the loan over `kMonths` months.
template <class N, void (*Table)(const Loan<N>&, Texts&), int kMonths> void BM_TablePass(benchmark::State& state) {
  Loan<N> loan(kMonths);
  Texts texts(kMonths);
  for (auto _ : state) {
    benchmark::DoNotOptimize(loan);
    Table(loan, texts);
    benchmark::DoNotOptimize(texts);
  }
}

}  // namespace orv::bench

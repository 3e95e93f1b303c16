/*
 * Checks the month-by-month loan schedule, the stressed rates and the affordability figures to the
 * whole rupiah. Fixed cases hold totals and one full row worked out beforehand; random loans are
 * then compared row by row with the second working in the reference header. The planner counts in
 * Decimal and the reference in 128-bit integers, so amounts are turned to text where the two meet.
 * Decimal arithmetic gives a result that has to be dereferenced, hence the star before sums and
 * differences.
 */
#include "planner/loan_schedule.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "planner/affordability.h"
#include "reference_loan.h"

namespace orv {
namespace {

Decimal D(const std::string& text) { return *Decimal::Parse(text); }

std::string Str(Decimal value) { return value.ToString(); }

// Digits come off the low end and go in at the front: 120 builds 0, 20, 120. Zero is handled
// apart, because the loop would leave it empty.
std::string Str(reference::Int value) {
  if (value == 0) return "0";
  std::string digits;
  bool negative = value < 0;
  // The sign goes first, since % on a negative value gives negative digits.
  if (negative) value = -value;
  while (value > 0) digits.insert(digits.begin(), char('0' + int(value % 10))), value /= 10;
  return negative ? "-" + digits : digits;
}

// Each tier is a length in months and a yearly rate in percent; the lengths passed in this file
// add up to months.
LoanTerms Terms(LoanScheme scheme, const char* principal, int months, std::vector<std::pair<int, const char*>> tiers) {
  LoanTerms terms{.scheme = scheme, .principal = D(principal), .months = months};
  for (auto [length, rate] : tiers) terms.tiers.push_back({length, D(rate)});
  return terms;
}

LoanSchedule Compute(const LoanTerms& terms) {
  LoanSchedule schedule;
  // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
  // function that returns one.
  EXPECT_EQ(ComputeSchedule(terms, schedule), DecimalError::None);
  return schedule;
}

// Worked out apart from the planner, in 60-digit decimal arithmetic with each month's interest
// rounded to the rupiah; the effective case by hand: 100 000 a month, interest 12 000 falling by
// 1 000 a month at 1 %, then from 12 000 by 2 000 at 2 %.
struct ReferenceCase {
  const char* name;
  LoanTerms terms;
  // The rows the schedule really has, which an extra payment can bring below the term, as 156 of
  // 180.
  int months;
  const char* first;
  const char* highest;
  const char* interest;
  const char* paid;
  // Differs from the regular instalment because the last month clears what rounding left. In the
  // tiered effective case, 239 parts of 3 333 333 leave 3 333 413, and with 30 556 interest that
  // makes 3 363 969.
  const char* lastInstalment;
  int probeMonth;  // one row checked whole: balance before, principal, interest, instalment, after
  std::array<const char*, 5> probe;
};

// Takes the terms by value, so the shared constants stay as they are. The false makes it a single
// payment and not a yearly one.
LoanTerms WithExtra(LoanTerms terms, int month, const char* amount, ExtraMode mode) {
  terms.extras.push_back({month, D(amount), false});
  terms.extraMode = mode;
  return terms;
}

const LoanTerms kTieredAnnuity = Terms(LoanScheme::Annuity, "800000000", 240, {{36, "3.75"}, {24, "7.5"}, {180, "11"}});
const LoanTerms kFixedThenFloating = Terms(LoanScheme::Annuity, "500000000", 180, {{60, "6"}, {120, "10"}});

TEST(LoanSchedule, MatchesReferenceTable) {
  // The first four cases probe the first month of a new rate, where a slip in the tier bounds
  // would show: 36 + 24 months put the third tier's start at month 61.
  const ReferenceCase cases[] = {
      {"tiered annuity", kTieredAnnuity, 240, "4743107", "7612221", "889923974", "1689923974", "7612221",
       61, {"669723376", "1472924", "6139131", "7612055", "668250452"}},
      {"tiered effective", Terms(LoanScheme::Effective, "800000000", 240, {{36, "3.75"}, {24, "7.5"}, {180, "11"}}),
       240, "5833333", "8833333", "677437582", "1477437582", "3363969",
       37, {"680000012", "3333333", "4250000", "7583333", "676666679"}},
      {"effective by hand", Terms(LoanScheme::Effective, "1200000", 12, {{6, "12"}, {6, "24"}}), 12, "112000",
       "112000", "99000", "1299000", "102000", 7, {"600000", "100000", "12000", "112000", "500000"}},
      {"extra payment, shorter", WithExtra(kFixedThenFloating, 24, "50000000", ExtraMode::ReduceTerm), 156,
       "4219284", "4858942", "269615402", "769615402", "4858872",
       61, {"320211479", "2190513", "2668429", "4858942", "318020966"}},
      {"extra payment, lower", WithExtra(kFixedThenFloating, 24, "50000000", ExtraMode::ReduceInstalment), 180,
       "4219284", "4471968", "323148099", "823148099", "4471899",
       37, {"384989672", "1831974", "1924948", "3756922", "383157698"}},
      {"the calculator's worked example", Terms(LoanScheme::Annuity, "800000000", 120, {{120, "10"}}), 120,
       "10572059", "10572059", "468647073", "1268647073", "10572052",
       1, {"800000000", "3905392", "6666667", "10572059", "796094608"}},
  };
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoanSchedule s = Compute(c.terms);
    // Fatal, because the probe below would index past the end of a schedule that is too short.
    ASSERT_EQ(s.Months(), c.months);
    EXPECT_EQ(Str(s.firstInstalment), c.first);
    EXPECT_EQ(Str(s.highestInstalment), c.highest);
    EXPECT_EQ(Str(s.totalInterest), c.interest);
    EXPECT_EQ(Str(s.totalPaid), c.paid);
    EXPECT_EQ(Str(s.rows.back().instalment), c.lastInstalment);
    // Months count from 1 and rows from 0.
    const MonthRow& row = s.rows[c.probeMonth - 1];
    EXPECT_EQ((std::array{Str(row.balanceBefore), Str(row.principal), Str(row.interest), Str(row.instalment),
                          Str(row.balanceAfter)}),
              (std::array<std::string, 5>{c.probe[0], c.probe[1], c.probe[2], c.probe[3], c.probe[4]}));
  }
}

TEST(LoanSchedule, ExtraPaymentSavesInterest) {
  LoanSchedule plain = Compute(kFixedThenFloating);
  LoanSchedule shorter = Compute(WithExtra(kFixedThenFloating, 24, "50000000", ExtraMode::ReduceTerm));
  EXPECT_EQ(Str(plain.totalInterest), "355836587");
  // 355 836 587 less the 269 615 402 of the "extra payment, shorter" case.
  EXPECT_EQ(Str(*(plain.totalInterest - shorter.totalInterest)), "86221185");
  EXPECT_EQ(Str(shorter.rows[23].extra), "50000000");
}

TEST(LoanSchedule, StressRaisesOnlyTheFloatingPeriod) {
  LoanTerms stressed = StressedTerms(kTieredAnnuity, 2);
  EXPECT_EQ(Str(stressed.tiers[0].ratePercent), "3.75");
  EXPECT_EQ(Str(stressed.tiers[2].ratePercent), "13");
  LoanSchedule base = Compute(kTieredAnnuity), high = Compute(stressed);
  // rows[59] is month 60, the last before the final tier, and must be untouched; rows[60] is the
  // first month at 13 %.
  EXPECT_EQ(base.rows[59].instalment, high.rows[59].instalment);
  EXPECT_GT(high.rows[60].instalment, base.rows[60].instalment);
}

TEST(Affordability, LargestLoanAndIncomeNeeded) {
  LoanTerms terms = kTieredAnnuity;
  Affordability a;
  // 30 % of 25 000 000 less 1 000 000 of other debts leaves 6 500 000 a month. The income needed
  // turns this round: (4 743 107 + 1 000 000) / 0.30. With 20 % down, the price is the loan / 0.8,
  // or 1 370 409 977.5, cut down to the whole rupiah.
  ASSERT_EQ(ComputeAffordability(terms, D("4743107"), D("25000000"), D("1000000"), D("30"), D("20"), a),
            DecimalError::None);
  EXPECT_EQ(Str(a.largestInstalment), "6500000");
  EXPECT_EQ(Str(a.largestLoan), "1096327982");
  EXPECT_EQ(Str(a.largestPrice), "1370409977");
  EXPECT_EQ(Str(a.incomeNeeded), "19143690");
}

// Random loans: the planner's every row against the reference working, and the identities.
TEST(LoanSchedule, RandomScenariosAddUpToTheRupiah) {
  // A constant seed, so a failing scenario number can be run again with the same library.
  std::mt19937 random(20270105);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int n = 0; n < 400; ++n) {
    SCOPED_TRACE("scenario " + std::to_string(n));
    reference::Terms ref;
    ref.annuity = pick(0, 1) == 0;
    // Widened before multiplying: 200 000 * 100 000 does not fit a 32-bit int.
    ref.principal = reference::Int(pick(1, 200000)) * pick(1, 100000) + pick(0, 999);
    ref.months = pick(1, 480);
    int left = ref.months;
    // Each tier here leaves at least one month, and the one added after the loop takes the rest,
    // so the lengths add up to the term.
    for (int t = pick(1, 4); t > 1 && left > 1; --t) {
      int length = pick(1, left - 1);
      ref.tiers.push_back({length, pick(0, 3000)});
      left -= length;
    }
    ref.tiers.push_back({left, pick(0, 3000)});
    // About one loan in three gets an extra payment, which may be larger than the balance and so
    // tests the cap.
    if (pick(0, 2) == 0) ref.extras.push_back({pick(1, ref.months), reference::Int(pick(1, 100000)) * 1000, pick(0, 1) == 1});
    ref.reduceTerm = pick(0, 1) == 0;

    LoanTerms terms{.scheme = ref.annuity ? LoanScheme::Annuity : LoanScheme::Effective,
                    .principal = D(Str(ref.principal)), .months = ref.months,
                    .extraMode = ref.reduceTerm ? ExtraMode::ReduceTerm : ExtraMode::ReduceInstalment};
    for (const reference::Tier& t : ref.tiers) terms.tiers.push_back({t.months, *(Decimal(t.rateHundredths) / 100)});
    for (const reference::Extra& e : ref.extras) terms.extras.push_back({e.month, D(Str(e.amount)), e.yearly});

    LoanSchedule s = Compute(terms);
    std::vector<reference::Row> expected = reference::Schedule(ref);
    ASSERT_EQ(s.Months(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      const MonthRow& row = s.rows[i];
      ASSERT_EQ(Str(row.instalment), Str(expected[i].instalment)) << "month " << i + 1;
      ASSERT_EQ(Str(row.extra), Str(expected[i].extra)) << "month " << i + 1;
      // The instalment leaves out the extra payment, which comes off the balance separately.
      ASSERT_EQ(*(row.principal + row.interest), row.instalment);
      ASSERT_EQ(*(*(row.balanceBefore - row.principal) - row.extra), row.balanceAfter);
      ASSERT_GE(row.balanceAfter, Decimal(0));
    }
    EXPECT_LE(s.Months(), ref.months);
    // Extra payments count as principal here, since the two together bring the balance from the
    // loan to zero.
    EXPECT_EQ(s.totalPrincipal, terms.principal);
    EXPECT_EQ(*(s.totalPrincipal + s.totalInterest), s.totalPaid);
    EXPECT_TRUE(s.rows.back().balanceAfter.IsZero());
  }
}

}  // namespace
}  // namespace orv

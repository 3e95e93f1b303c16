// A home loan month by month in whole rupiah: rates in tiers (fixed years, then floating), under the
// annuity scheme (the instalment recomputed at each tier on the remaining balance) or the effective
// scheme (the same principal part every month, interest on the declining balance), with extra
// payments that shorten the loan or lower its instalment. Every figure is a whole number of rupiah,
// each month's interest rounded on its own, so the totals add up exactly and the last month pays off
// the balance to zero.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "calculator/decimal.h"
#include "platform/reflect.h"

namespace orv {

ORV_ENUM(LoanScheme, Annuity, Effective)

// What an extra payment buys: an earlier end at the same instalment, or a lower instalment to the
// same end.
ORV_ENUM(ExtraMode, ReduceTerm, ReduceInstalment)

struct RateTier {
  int32_t months = 0;  // the last tier runs to the end of the loan whatever it says
  Decimal ratePercent;  // per year
};

struct ExtraPayment {
  int32_t month = 1;  // paid after that month's instalment, 1 on
  Decimal amount;
  bool yearly = false;  // again every 12 months after the first
};

struct LoanTerms {
  static constexpr int kMaxTiers = 4;
  static constexpr int kMaxMonths = 40 * 12;

  LoanScheme scheme = LoanScheme::Annuity;
  Decimal principal;  // whole rupiah
  int32_t months = 0;
  std::vector<RateTier> tiers;  // 1 to kMaxTiers
  std::vector<ExtraPayment> extras;
  ExtraMode extraMode = ExtraMode::ReduceTerm;
};

struct MonthRow {
  int32_t month = 0;  // 1 on
  Decimal ratePercent;
  Decimal balanceBefore;
  Decimal principal;  // of the instalment
  Decimal interest;
  Decimal instalment;  // principal + interest
  Decimal extra;       // paid on top, all of it principal
  Decimal balanceAfter;
};

struct LoanSchedule {
  std::vector<MonthRow> rows;
  Decimal totalPrincipal;  // instalments' principal and extras: the loan itself
  Decimal totalInterest;
  Decimal totalExtra;
  Decimal totalPaid;  // instalments and extras
  Decimal firstInstalment;
  Decimal highestInstalment;
  int32_t Months() const { return static_cast<int32_t>(rows.size()); }
};

// The rate of month `month` (1 on) under the tiers.
Decimal RateOfMonth(const std::vector<RateTier>& tiers, int32_t month);

// The unrounded annuity instalment of one rupiah over `months` at `ratePercent` a year.
DecimalResult AnnuityFactor(Decimal ratePercent, int32_t months);

// The annuity instalment of `balance` over `months` at `ratePercent` a year, rounded to the rupiah.
DecimalResult AnnuityInstalment(Decimal balance, Decimal ratePercent, int32_t months);

// The schedule into `schedule`, reusing its rows; DecimalError::None when every step held. Terms are
// taken as validated (planner_inputs.h): a whole principal, 1..kMaxMonths, 1..kMaxTiers tiers.
DecimalError ComputeSchedule(const LoanTerms& terms, LoanSchedule& schedule);

// The same terms with `points` added to the last tier's rate: the floating stress case.
LoanTerms StressedTerms(const LoanTerms& terms, Decimal points);

}  // namespace orv

/*
 * Builds a loan's repayment table month by month. ComputeSchedule carries the balance from row to
 * row: TierIndex picks the month's rate, an annuity instalment or an even share of principal sets
 * the payment, and extra payments then cut what is left. An extra either has the payment worked
 * out again the next month or, through MonthsToRepay, brings the last month forward. Money stays
 * in Decimal; doubles serve only to count months.
 */
#include "planner/loan_schedule.h"

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

// Percent a year to the fraction of a month.
DecimalResult MonthlyRate(Decimal ratePercent) { return ratePercent / 1200; }

// Months count from 1, and the last tier runs on whatever its own length. With tiers of 12, 24 and
// 12 months, month 12 gives 0, month 13 gives 1 and month 40 gives 2. An empty list would give -1,
// so callers check for that first.
int TierIndex(const std::vector<RateTier>& tiers, int32_t month) {
  int32_t end = 0;
  for (int i = 0; i + 1 < static_cast<int>(tiers.size()); ++i) {
    end += tiers[i].months;
    if (month <= end) return i;
  }
  return static_cast<int>(tiers.size()) - 1;
}

// By squaring: at most 2 log2(480) roundings in the 28th digit.
DecimalResult Power(Decimal base, int32_t exponent) {
  DecimalResult result = Decimal(1);
  DecimalResult square = base;
  while (exponent > 0) {
    if (exponent & 1) result *= square;
    exponent >>= 1;
    // The square after the last bit would go unused and could overflow for nothing.
    if (exponent > 0) square *= square;
  }
  return result;
}

// The months still needed to pay `balance` off at `instalment` a month: a whole count, so a double's
// logarithm is plenty; the last month takes whatever is left.
int32_t MonthsToRepay(Decimal balance, Decimal ratePercent, Decimal instalment) {
  const double b = balance.ToDouble(), p = instalment.ToDouble(), r = ratePercent.ToDouble() / 1200.0;
  if (p <= 0) return LoanTerms::kMaxMonths;
  if (r == 0) return static_cast<int32_t>(std::ceil(b / p));
  const double covered = 1.0 - b * r / p;
  // The month's interest takes the whole instalment, so the balance would never fall and the
  // logarithm has no value.
  if (covered <= 0) return LoanTerms::kMaxMonths;
  // A balance of 1000 at 12 percent with 100 a month leaves 0.9 covered and 10.59 months, so 11.
  // The 1e-9 keeps a whole count with a tiny floating error, such as 12.0000000001, from becoming
  // 13.
  return static_cast<int32_t>(std::ceil(-std::log(covered) / std::log1p(r) - 1e-9));
}

}  // namespace

Decimal RateOfMonth(const std::vector<RateTier>& tiers, int32_t month) {
  return tiers.empty() ? Decimal() : tiers[TierIndex(tiers, month)].ratePercent;
}

DecimalResult AnnuityFactor(Decimal ratePercent, int32_t months) {
  if (months <= 0) return DecimalError::DivideByZero;
  // At a zero rate `grown` would be 1 and the formula below would divide by zero.
  if (ratePercent.IsZero()) return Decimal(1) / months;
  DecimalResult r = MonthlyRate(ratePercent);
  if (!r) return r;
  DecimalResult grown = Power(*(1 + r), months);
  return r * (grown / (grown - 1));
}

// A balance of 100,000,000 at 12 percent over 12 months gives 8,884,879.
DecimalResult AnnuityInstalment(Decimal balance, Decimal ratePercent, int32_t months) {
  DecimalResult instalment = balance * AnnuityFactor(ratePercent, months);
  return instalment ? DecimalResult(instalment->Round()) : instalment;
}

DecimalError ComputeSchedule(const LoanTerms& terms, LoanSchedule& schedule) {
  // Moving the old rows in resets every total but keeps the vector's memory for the next run.
  schedule = LoanSchedule{.rows = std::move(schedule.rows)};
  schedule.rows.clear();
  if (terms.tiers.empty() || terms.months <= 0) return DecimalError::DivideByZero;

  Decimal balance = terms.principal;
  int32_t lastMonth = std::min(terms.months, LoanTerms::kMaxMonths);
  int tier = -1;
  bool recompute = true;
  Decimal instalment, principalPart;
  DecimalResult totalInterest = Decimal(), totalExtra = Decimal(), totalInstalments = Decimal();
  DecimalResult totalPrincipal = Decimal();
  Decimal highest;

  for (int32_t month = 1; month <= lastMonth && balance > Decimal(0); ++month) {
    const int monthTier = TierIndex(terms.tiers, month);
    const Decimal rate = terms.tiers[monthTier].ratePercent;
    const int32_t remaining = lastMonth - month + 1;
    // A new rate changes an annuity's instalment, but only the interest of an effective loan,
    // whose principal part therefore waits for `recompute`.
    if (terms.scheme == LoanScheme::Annuity && (recompute || monthTier != tier)) {
      DecimalResult next = AnnuityInstalment(balance, rate, remaining);
      if (!next) return next.Error();
      instalment = *next;
    } else if (terms.scheme == LoanScheme::Effective && recompute) {
      DecimalResult next = balance / remaining;
      if (!next) return next.Error();
      principalPart = next->Round();
    }
    tier = monthTier;
    recompute = false;

    MonthRow row{.month = month, .ratePercent = rate, .balanceBefore = balance};
    DecimalResult interest = (balance * rate) / 1200;
    if (!interest) return interest.Error();
    row.interest = interest->Round();
    DecimalResult principal = terms.scheme == LoanScheme::Annuity ? instalment - row.interest : principalPart;
    if (!principal) return principal.Error();
    row.principal = std::max(*principal, Decimal(0));
    // The last month takes up what rounding left over: an effective loan of 100 over 3 months
    // repays 33, 33 and 34.
    if (month == lastMonth || row.principal > balance) row.principal = balance;
    row.instalment = *(row.principal + row.interest);
    balance = *(balance - row.principal);

    DecimalResult due = Decimal();
    for (const ExtraPayment& extra : terms.extras) {
      // A yearly extra from month 6 falls in months 6, 18, 30 and so on; several due in one month
      // add up.
      const bool now = extra.month == month || (extra.yearly && month > extra.month && (month - extra.month) % 12 == 0);
      if (now) due += extra.amount;
    }
    if (!due) return due.Error();
    row.extra = std::min(*due, balance);
    if (!row.extra.IsZero()) {
      balance = *(balance - row.extra);
      if (terms.extraMode == ExtraMode::ReduceInstalment) {
        recompute = true;
      } else if (!balance.IsZero()) {
        // An effective loan pays its interest on top of principalPart, so its months are counted
        // at a zero rate.
        const int32_t needed = terms.scheme == LoanScheme::Annuity
                                   ? MonthsToRepay(balance, rate, instalment)
                                   : MonthsToRepay(balance, Decimal(), principalPart);
        // In month 24 with 90 months needed, a last month of 120 becomes 114. The bounds cannot
        // cross: the last month repays the whole balance, so a balance left here means month <
        // lastMonth.
        lastMonth = std::clamp(month + needed, month + 1, lastMonth);
      }
    }
    row.balanceAfter = balance;

    totalInterest += row.interest;
    totalExtra += row.extra;
    totalInstalments += row.instalment;
    totalPrincipal += row.principal + row.extra;
    if (!totalInterest || !totalExtra || !totalInstalments || !totalPrincipal) return DecimalError::Overflow;
    if (row.instalment > highest) highest = row.instalment;
    schedule.rows.push_back(row);
  }

  schedule.totalInterest = *totalInterest;
  schedule.totalExtra = *totalExtra;
  DecimalResult paid = totalInstalments + totalExtra;
  if (!paid) return paid.Error();
  schedule.totalPaid = *paid;
  schedule.totalPrincipal = *totalPrincipal;
  schedule.firstInstalment = schedule.rows.empty() ? Decimal() : schedule.rows.front().instalment;
  schedule.highestInstalment = highest;
  return DecimalError::None;
}

// Raises only the last tier: 5 then 11 percent with 2 points becomes 5 then 13. A loan with a
// single tier is raised from month 1.
LoanTerms StressedTerms(const LoanTerms& terms, Decimal points) {
  LoanTerms stressed = terms;
  if (!stressed.tiers.empty()) {
    DecimalResult raised = stressed.tiers.back().ratePercent + points;
    if (raised) stressed.tiers.back().ratePercent = *raised;
  }
  return stressed;
}

}  // namespace orv

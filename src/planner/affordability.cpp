#include "planner/affordability.h"

namespace orv {
namespace {

Decimal Floor(Decimal value) {
  Decimal whole = value.Round();
  return whole > value ? *(whole - 1) : whole;
}

Decimal Ceiling(Decimal value) {
  Decimal whole = value.Round();
  return whole < value ? *(whole + 1) : whole;
}

// The first instalment a loan of `loan` would have under `terms`, as the schedule rounds it.
DecimalResult FirstInstalment(const LoanTerms& terms, Decimal loan) {
  const Decimal rate = terms.tiers.front().ratePercent;
  if (terms.scheme == LoanScheme::Annuity) return AnnuityInstalment(loan, rate, terms.months);
  DecimalResult part = loan / terms.months;
  DecimalResult interest = (loan * rate) / 1200;
  if (!part || !interest) return part ? interest : part;
  return part->Round() + interest->Round();
}

}  // namespace

DecimalError ComputeAffordability(const LoanTerms& terms, Decimal firstInstalment, Decimal income,
                                  Decimal otherInstalments, Decimal ratioPercent, Decimal downPaymentPercent,
                                  Affordability& result) {
  result = {};
  if (terms.tiers.empty() || terms.months <= 0 || ratioPercent <= Decimal(0)) return DecimalError::DivideByZero;
  DecimalResult allowed = (income * ratioPercent) / 100 - otherInstalments;
  if (!allowed) return allowed.Error();
  result.largestInstalment = *allowed > Decimal(0) ? Floor(*allowed) : Decimal();

  // Back from the largest instalment through the instalment of one rupiah; the schedule rounds its
  // instalment to the nearest rupiah, so half a rupiah more still fits, and a rupiah's rounding
  // either way is settled by trying.
  const Decimal rate = terms.tiers.front().ratePercent;
  DecimalResult perRupiah = terms.scheme == LoanScheme::Annuity ? AnnuityFactor(rate, terms.months)
                                                                : Decimal(1) / terms.months + rate / 1200;
  DecimalResult loan = (result.largestInstalment + Decimal::Parse("0.5")) / perRupiah;
  if (!loan) return loan.Error();
  Decimal largest = Floor(*loan);
  for (int step = 0; step < 64 && largest > Decimal(0); ++step) {
    DecimalResult first = FirstInstalment(terms, largest);
    if (!first) return first.Error();
    if (*first <= result.largestInstalment) break;
    largest = *(largest - 1);
  }
  result.largestLoan = largest;

  if (downPaymentPercent < Decimal(100)) {
    DecimalResult price = (largest * 100) / (100 - DecimalResult(downPaymentPercent));
    if (!price) return price.Error();
    result.largestPrice = Floor(*price);
  }

  DecimalResult needed = ((firstInstalment + otherInstalments) * 100) / ratioPercent;
  if (!needed) return needed.Error();
  result.incomeNeeded = Ceiling(*needed);
  return DecimalError::None;
}

}  // namespace orv

// What a monthly income allows under a debt-service ratio: the largest first instalment, the largest
// loan whose first instalment fits it and the price that loan buys with the down payment; and, the
// other way, the income a chosen loan's first instalment needs. Banks approve on the instalment at
// the first tier's rate, so that is the one counted.
#pragma once

#include <cstdint>

#include "calculator/decimal.h"
#include "planner/loan_schedule.h"

namespace orv {

struct Affordability {
  Decimal largestInstalment;  // income x ratio less the other instalments; zero when they take it all
  Decimal largestLoan;
  Decimal largestPrice;       // zero when the down payment is 100 %
  Decimal incomeNeeded;       // for the chosen loan's first instalment, rounded up to the rupiah
};

// `terms` gives the scheme, the term and the first tier's rate; its principal is the chosen loan.
DecimalError ComputeAffordability(const LoanTerms& terms, Decimal firstInstalment, Decimal income,
                                  Decimal otherInstalments, Decimal ratioPercent, Decimal downPaymentPercent,
                                  Affordability& result);

}  // namespace orv

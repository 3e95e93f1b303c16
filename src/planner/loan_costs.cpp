/*
 * Works out each signing cost as a fixed amount or a percentage, and adds the rounded lines to the
 * down payment, so the total agrees with its lines.
 */
#include "planner/loan_costs.h"

namespace orv {

DecimalResult CostOf(const CostItem& item, Decimal price, Decimal loan) {
  if (item.basis == CostBasis::Amount) return item.value.Round();
  DecimalResult base = (item.basis == CostBasis::PercentOfPrice ? price : loan) - item.taxFree;
  if (!base) return base;
  if (*base < Decimal(0)) return Decimal();
  // With a taxFree of 80,000,000 at 5 percent, a price of 500,000,000 costs 420,000,000 * 5 / 100
  // = 21,000,000.
  DecimalResult cost = (*base * item.value) / 100;
  return cost ? DecimalResult(cost->Round()) : cost;
}

DecimalError ComputeSigningCosts(const std::vector<CostItem>& items, Decimal price, Decimal downPayment,
                                 Decimal loan, SigningCosts& costs) {
  costs.downPayment = downPayment;
  costs.lines.clear();
  DecimalResult cash = downPayment;
  for (const CostItem& item : items) {
    DecimalResult amount = CostOf(item, price, loan);
    // Lines added before the error stay in `costs`, so its contents count only after None.
    if (!amount) return amount.Error();
    costs.lines.push_back({item.name, *amount});
    cash += amount;
  }
  if (!cash) return cash.Error();
  costs.cashAtSigning = *cash;
  return DecimalError::None;
}

}  // namespace orv

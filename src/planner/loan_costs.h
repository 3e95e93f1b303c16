// What a buyer pays at signing besides the loan: the down payment and each cost of the development's
// cost settings (bank fees, notary and deed, the acquisition tax above its tax-free threshold,
// insurance), each a fixed amount or a percentage of the price or of the loan.
#pragma once

#include <string>
#include <vector>

#include "calculator/decimal.h"
#include "platform/reflect.h"

namespace orv {

ORV_ENUM(CostBasis, Amount, PercentOfPrice, PercentOfLoan)

struct CostItem {
  std::string name;
  CostBasis basis = CostBasis::Amount;
  Decimal value;    // rupiah, or percent
  Decimal taxFree;  // taken off the price or loan before the percentage; zero for most costs
};

struct CostLine {
  std::string name;
  Decimal amount;  // whole rupiah
};

struct SigningCosts {
  Decimal downPayment;
  std::vector<CostLine> lines;
  Decimal cashAtSigning;  // the down payment and every line
};

// Each line rounded to the rupiah; a percentage of a base below its threshold is zero.
DecimalResult CostOf(const CostItem& item, Decimal price, Decimal loan);
DecimalError ComputeSigningCosts(const std::vector<CostItem>& items, Decimal price, Decimal downPayment,
                                 Decimal loan, SigningCosts& costs);

}  // namespace orv

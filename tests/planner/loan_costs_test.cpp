/*
 * Checks the costs due at signing: fixed amounts or percentages of price or loan, rounded to whole
 * rupiah with halves to even, and added to the down payment.
 */
#include "planner/loan_costs.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

Decimal D(const char* text) { return *Decimal::Parse(text); }

TEST(SigningCosts, SumsEveryCostWithTheDownPayment) {
  // Price 1 000 000 000, loan 800 000 000.
  const std::vector<CostItem> items = {
      {"Provision", CostBasis::PercentOfLoan, D("1"), {}},                 // 8 000 000
      {"Administration", CostBasis::Amount, D("500000"), {}},              //   500 000
      {"Notary", CostBasis::PercentOfPrice, D("0.75"), {}},               // 7 500 000
      {"Acquisition tax", CostBasis::PercentOfPrice, D("5"), D("80000000")},  // 46 000 000
      {"Life insurance", CostBasis::PercentOfLoan, D("0.00000033"), {}},  // 2.64: rounds to 3
  };
  SigningCosts costs;
  ASSERT_EQ(ComputeSigningCosts(items, D("1000000000"), D("200000000"), D("800000000"), costs), DecimalError::None);
  ASSERT_EQ(costs.lines.size(), 5u);
  // 5 % of the price above the threshold: 1 000 000 000 - 80 000 000 = 920 000 000.
  EXPECT_EQ(costs.lines[3].amount, D("46000000"));
  EXPECT_EQ(costs.lines[4].amount, D("3"));
  // 200 000 000 down plus costs of 62 000 003.
  EXPECT_EQ(costs.cashAtSigning, D("262000003"));
}

TEST(SigningCosts, NoTaxBelowTheThreshold) {
  CostItem tax{"Acquisition tax", CostBasis::PercentOfPrice, D("5"), D("80000000")};
  // Without a floor at zero, 5 % of 60 000 000 - 80 000 000 would be a cost of -1 000 000.
  EXPECT_TRUE(CostOf(tax, D("60000000"), D("0"))->IsZero());
  EXPECT_EQ(*CostOf(tax, D("80000001"), D("0")), D("0"));  // 0.05 rounds to 0
  EXPECT_EQ(*CostOf(tax, D("80000030"), D("0")), D("2"));  // 1.5 rounds to even
}

}  // namespace
}  // namespace orv

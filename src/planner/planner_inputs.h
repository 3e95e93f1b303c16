// The planner's typed inputs, read and checked as a bank would before computing anything: the price,
// and per scenario the down payment (0-100 %), the term (1-40 years), the rate periods (0-30 % each)
// and an extra payment; the income for affordability. A refusal names the field and says why.
#pragma once

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "calculator/decimal.h"
#include "planner/loan_schedule.h"
#include "platform/numbers.h"

namespace orv {

struct ScenarioTexts {
  LoanScheme scheme = LoanScheme::Annuity;
  std::string downPayment;  // percent of the price
  std::string termYears;
  // A period is in use when its rate is filled; the last one in use runs to the end of the term.
  std::array<std::string, LoanTerms::kMaxTiers> periodYears;
  std::array<std::string, LoanTerms::kMaxTiers> periodRates;
  std::string extraAmount;  // empty: none
  std::string extraMonth;
  bool extraYearly = false;
  ExtraMode extraMode = ExtraMode::ReduceTerm;
};

struct PlannerTexts {
  std::string price;
  std::vector<ScenarioTexts> scenarios;  // 1 to 4
  std::string income;             // empty: no affordability
  std::string otherInstalments;   // empty: none
  std::string ratio;              // empty: the default
};

struct Scenario {
  LoanTerms terms;  // the principal is the loan
  Decimal downPaymentPercent;
  Decimal downPayment;
};

struct PlannerInputs {
  static constexpr int kMaxScenarios = 4;
  static constexpr int kDefaultRatioPercent = 30;

  Decimal price;
  std::vector<Scenario> scenarios;
  bool hasIncome = false;
  Decimal income;
  Decimal otherInstalments;
  Decimal ratioPercent{kDefaultRatioPercent};
};

// The inputs, or the refusal of the first wrong field: "Scenario 2: Term must be from 1 to 40 years".
// The price and amounts in `regional`, percentages with "." or "," as the decimal point.
std::variant<PlannerInputs, std::string> ReadPlannerInputs(const PlannerTexts& texts, const NumberFormat& regional);

}  // namespace orv

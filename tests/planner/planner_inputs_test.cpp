/*
 * Checks how the planner's typed texts become loan terms, or a message that refuses them. The
 * reader returns either parsed inputs or a text, so each test first asserts which one it holds.
 * The refusal cases start from texts that are accepted and spoil them one way at a time.
 */
#include "planner/planner_inputs.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

ScenarioTexts Fixed3ThenFloating() {
  ScenarioTexts s;
  s.downPayment = "20";
  s.termYears = "20";
  // The third period has a rate but no years, so it runs to the end of the term: 240 - 36 - 24 =
  // 180 months.
  s.periodYears = {"3", "2", "", ""};
  // Both 3.75 and 7,5 are typed on purpose: a point or a comma may mark the decimals.
  s.periodRates = {"3.75", "7,5", "11", ""};
  return s;
}

TEST(PlannerInputs, ReadsTiersWithTheLastRunningToTheEnd) {
  auto read = ReadPlannerInputs({.price = "1000000000", .scenarios = {Fixed3ThenFloating()}}, NumberFormat{});
  ASSERT_TRUE(std::holds_alternative<PlannerInputs>(read)) << std::get<std::string>(read);
  const Scenario& s = std::get<PlannerInputs>(read).scenarios[0];
  // 20 % down on 1 000 000 000.
  EXPECT_EQ(s.terms.principal, Decimal(800000000));
  EXPECT_EQ(s.terms.months, 240);
  ASSERT_EQ(s.terms.tiers.size(), 3u);
  EXPECT_EQ(s.terms.tiers[1].ratePercent, *Decimal::Parse("7.5"));
  EXPECT_EQ(s.terms.tiers[2].months, 180);
}

TEST(PlannerInputs, EachRefusalNamesTheFieldAndWhy) {
  struct Case {
    void (*change)(PlannerTexts&);
    const char* message;
  };
  // Some cases sit on an edge. 1.05 years is 12.6 months. 3 + 17 years reach the 20-year term
  // exactly, which leaves no month for period 3. An extra of -1 also lacks a month, yet the amount
  // is what gets reported. With a second scenario, the message says which one it means.
  const Case cases[] = {
      {[](PlannerTexts& t) { t.price = "abc"; }, "Price is not a number"},
      {[](PlannerTexts& t) { t.price = "0"; }, "Price must be more than 0 and at most 1.000.000.000.000.000"},
      {[](PlannerTexts& t) { t.scenarios[0].downPayment = "101"; }, "Down payment must be from 0 to 100 %"},
      {[](PlannerTexts& t) { t.scenarios[0].termYears = "41"; }, "Term must be from 1 to 40 years"},
      {[](PlannerTexts& t) { t.scenarios[0].termYears = ""; }, "Term is empty"},
      {[](PlannerTexts& t) { t.scenarios[0].termYears = "1.05"; }, "Term must be a whole number of months"},
      {[](PlannerTexts& t) { t.scenarios[0].periodRates[2] = "31"; }, "Rate of period 3 must be from 0 to 30 %"},
      {[](PlannerTexts& t) { t.scenarios[0].periodRates = {}; }, "Rate of period 1 is empty"},
      {[](PlannerTexts& t) { t.scenarios[0].periodYears[1] = "17"; }, "Years of period 2 ends after the term"},
      {[](PlannerTexts& t) { t.scenarios[0].periodYears[0] = "0"; }, "Years of period 1 must be at least one month"},
      {[](PlannerTexts& t) { t.scenarios[0].extraAmount = "1000000"; }, "Extra payment month is empty"},
      {[](PlannerTexts& t) { t.scenarios[0].extraAmount = "-1"; }, "Extra payment must not be negative"},
      {[](PlannerTexts& t) { t.income = "-5"; }, "Monthly income must not be negative"},
      {[](PlannerTexts& t) { t.ratio = "0"; }, "Debt-service ratio must be more than 0 and at most 100 %"},
      {[](PlannerTexts& t) { t.scenarios.push_back(Fixed3ThenFloating()); t.scenarios[1].termYears = "0"; },
       "Scenario 2: Term must be from 1 to 40 years"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so one change cannot hide behind another.
    PlannerTexts texts{.price = "1000000000", .scenarios = {Fixed3ThenFloating()}};
    c.change(texts);
    auto read = ReadPlannerInputs(texts, NumberFormat{});
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.message;
    EXPECT_EQ(std::get<std::string>(read), c.message);
  }
}

}  // namespace
}  // namespace orv

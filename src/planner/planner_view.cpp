// The result panel: the comparison table, the costs and affordability of the charted scenario, and
// its chart of yearly principal and interest with the balance.
#include <algorithm>
#include <cassert>

#include "calculator/calculator_scheme.h"
#include "planner/loan_planner.h"
#include "planner/planner_export.h"
#include "planner/planner_texts.h"

namespace orv {
namespace {

namespace text = planner_text;

std::string Money(const Decimal& amount) {
  std::string money;
  CalculatorScheme::MoneyText(amount, money);
  return money;
}

// The row prefab must have a Text on each child that is used as a column. The assert disappears in
// builds with NDEBUG, where a missing label would be dereferenced as null.
Text& Cell(Transform& row, int column) {
  Text* label = row.GetChild(column).GetObject().GetComponent<Text>();
  assert(label && "a comparison row's first children are text labels");
  return *label;
}

// The separator goes in only once something has been written, and a single percent sign closes the
// list: "3.75 / 10 %".
std::string Rates(const LoanTerms& terms) {
  std::string rates;
  for (const RateTier& tier : terms.tiers) rates += (rates.empty() ? "" : " / ") + tier.ratePercent.ToString();
  return rates + " %";
}

std::string Years(int32_t months) {
  Decimal years = *(Decimal(months) / 12);
  return years.Round(2).ToString() + text::kYears;
}

constexpr Color kPrincipalColor{0.79f, 0.66f, 0.42f, 1};
constexpr Color kInterestColor{0.88f, 0.48f, 0.37f, 1};
// The first two colours are those of the printed chart; the balance is light here and dark on
// paper. kChartLegend names all three in words.
constexpr Color kBalanceColor{0.96f, 0.95f, 0.92f, 1};

// Anchors and pivot at the lower left corner make `at` a plain distance from the chart's corner,
// with the size growing up and to the right. Everything is set again on each call because bars are
// reused, and SetActive brings back a bar hidden by an earlier, shorter chart.
void PlaceBar(Object& bar, Vec2 at, Vec2 size, Color color) {
  PanelRect& rect = *bar.GetPanelRect();
  rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
  rect.offset = at;
  rect.size = size;
  bar.GetComponent<Image>()->color = color;
  bar.SetActive(true);
}

}  // namespace

// Takes an index into plans_, not a tab: if the first plan came from the tab at index 2, it is
// called "Scenario 3".
std::string LoanPlanner::ScenarioName(int plan) const {
  return std::string(text::kScenario) + " " + std::to_string(planTabs_[plan] + 1);
}

void LoanPlanner::FillCompare() {
  // One more than the figures, for the header in row 0. Missing rows are made on the first fill
  // and then reused.
  const int rows = kCompareRows + 1;
  while (transCompare->ChildCount() < rows) MakeInstance(*prefabCompareRow, transCompare.get());
  // Must match `values` below entry by entry, as both are indexed by row - 1. Too few entries
  // would leave null pointers that the loop then assigns as text.
  const char* labels[kCompareRows] = {text::kScheme,          text::kRates,          text::kLoan,
                                      text::kTermShown,       text::kFirstInstalment, text::kHighestInstalment,
                                      text::kHighestStress2,  text::kHighestStress4, text::kTotalInterest,
                                      text::kTotalPaid,       text::kPaidStress2,    text::kPaidStress4,
                                      text::kEnds,            text::kInterestSaved};
  Transform& header = transCompare->GetChild(0);
  Cell(header, 0).text = "";
  for (int row = 1; row < rows; ++row) Cell(transCompare->GetChild(row), 0).text = labels[row - 1];
  for (int column = 1; column < kCompareColumns; ++column) {
    const int plan = column - 1;
    const bool used = plan < static_cast<int>(plans_.size());
    Cell(header, column).text = used ? ScenarioName(plan) : "";
    // Cells keep their text between fills, so columns without a plan must be blanked or an earlier
    // comparison would still show.
    if (!used) {
      for (int row = 1; row < rows; ++row) Cell(transCompare->GetChild(row), column).text = "";
      continue;
    }
    const Plan& p = plans_[plan];
    const LoanTerms& terms = p.scenario.terms;
    // Interest of the same loan computed without its extra payments, less the interest with them.
    const Decimal saved = *(p.withoutExtra.totalInterest - p.schedule.totalInterest);
    // The row count is also the last month's number, so a loan starting in February 2027 with 240
    // rows ends in January 2047. Extra payments that shorten the loan therefore bring this month
    // forward.
    const std::string values[kCompareRows] = {
        terms.scheme == LoanScheme::Annuity ? text::kAnnuity : text::kEffective,
        Rates(terms),
        Money(terms.principal),
        Years(terms.months),
        Money(p.schedule.firstInstalment),
        Money(p.schedule.highestInstalment),
        Money(p.stressed[0].highestInstalment),
        Money(p.stressed[1].highestInstalment),
        Money(p.schedule.totalInterest),
        Money(p.schedule.totalPaid),
        Money(p.stressed[0].totalPaid),
        Money(p.stressed[1].totalPaid),
        p.schedule.rows.empty() ? text::kNone : MonthNameText(MonthOf(start_, p.schedule.Months())),
        terms.extras.empty() ? text::kNone : Money(saved),
    };
    for (int row = 1; row < rows; ++row) Cell(transCompare->GetChild(row), column).text = values[row - 1];
  }
}

// Indexes plans_ without a check, so it may be called only when there is a plan and chartPlan_
// points at it.
void LoanPlanner::FillCostsAndAffordability() {
  const Plan& plan = plans_[chartPlan_];
  txtResultTitle->text = std::string(text::kTitle);
  std::string costs = std::string(text::kCostsOf) + std::to_string(planTabs_[chartPlan_] + 1) + "\n";
  costs += std::string(text::kDownPaymentCost) + ": " + Money(plan.costs.downPayment) + "\n";
  for (const CostLine& line : plan.costs.lines) costs += line.name + ": " + Money(line.amount) + "\n";
  costs += std::string(text::kCashAtSigningLabel) + ": " + Money(plan.costs.cashAtSigning) + "\n";
  costs += targetCostSettings->note.empty() ? text::kSampleCostsNote : targetCostSettings->note;
  txtCosts->text = costs;

  // Affordability is absent for some plans; clearing the text keeps a previous result from staying
  // beside the new costs.
  if (!plan.affordability) {
    txtAffordability->text = "";
    return;
  }
  const Affordability& a = *plan.affordability;
  // A largest price of zero is shown as a dash, while the other figures are printed even when
  // zero.
  txtAffordability->text = std::string(text::kAffordabilityOf) + std::to_string(planTabs_[chartPlan_] + 1) + "\n" +
                           text::kLargestInstalment + ": " + Money(a.largestInstalment) + "\n" + text::kLargestLoan +
                           ": " + Money(a.largestLoan) + "\n" + text::kLargestPrice + ": " +
                           (a.largestPrice.IsZero() ? std::string(text::kNone) : Money(a.largestPrice)) + "\n" +
                           text::kIncomeNeeded + ": " + Money(a.incomeNeeded);
}

// Three bars a year, made once and reused: principal, interest on top of it, and the balance at the
// year's end as a short mark on its own scale (the loan at the top).
void LoanPlanner::DrawChart() {
  const Plan& plan = plans_[chartPlan_];
  // The same yearly sums as the printed chart, so screen and paper show the same years.
  const std::vector<YearBar> bars = YearBars(plan.schedule);
  Transform& chart = *rectChart;
  while (chart.ChildCount() < 3 * static_cast<int>(bars.size())) MakeInstance(*prefabChartBar, &chart);
  // Bars are hidden, not destroyed: going from 20 years to 15 leaves 60 objects, with 45 to 59
  // inactive until a longer loan needs them. This and the legend come before the early return, so
  // an empty schedule clears the old chart.
  for (int i = 3 * static_cast<int>(bars.size()); i < chart.ChildCount(); ++i) chart.GetChild(i).GetObject().SetActive(false);
  txtChartLegend->text = ScenarioName(chartPlan_) + text::kChartLegend;
  if (bars.empty()) return;

  Decimal highest;
  // The tallest year fills the full height. It takes the stacked sum, since interest is drawn on
  // top of principal.
  for (const YearBar& bar : bars) highest = std::max(highest, *(bar.principal + bar.interest));
  const Vec2 size = rectChart->Size();
  const float column = size.x / static_cast<float>(bars.size());
  auto share = [](const Decimal& part, const Decimal& whole) {
    return whole.IsZero() ? 0.0f : static_cast<float>(part.ToDouble() / whole.ToDouble());
  };
  for (size_t i = 0; i < bars.size(); ++i) {
    const float x = column * static_cast<float>(i);
    // In a chart 300 high with a highest year of 100, a year of 40 principal and 60 interest gives
    // bars of 120 and 180, the second starting at 120.
    const float principal = size.y * share(bars[i].principal, highest);
    const float interest = size.y * share(bars[i].interest, highest);
    const float balance = size.y * share(bars[i].balanceAfter, plan.scenario.terms.principal);
    // Year i owns children 3i, 3i + 1 and 3i + 2. A bar takes 70 % of its column with 15 % free on
    // each side.
    PlaceBar(chart.GetChild(3 * i).GetObject(), {x + column * 0.15f, 0}, {column * 0.7f, principal}, kPrincipalColor);
    PlaceBar(chart.GetChild(3 * i + 1).GetObject(), {x + column * 0.15f, principal}, {column * 0.7f, interest},
             kInterestColor);
    // The mark is 6 high, so lowering it by 3 centres it on the balance. The max keeps it inside
    // the chart when the balance reaches 0 in the final year.
    PlaceBar(chart.GetChild(3 * i + 2).GetObject(), {x + column * 0.35f, std::max(balance - 3, 0.0f)},
             {column * 0.3f, 6}, kBalanceColor);
  }
}

}  // namespace orv

// Opening and leaving the planner, the scenario editor and the computation of every scenario.
#include "planner/loan_planner.h"

#include "app/message_panels.h"
#include "planner/planner_export.h"
#include "planner/planner_texts.h"
#include "platform/log.h"
#include "platform/numbers.h"

namespace orv {

ORV_REGISTER_COMPONENT(LoanPlanner);

namespace {

namespace text = planner_text;

void SetToggle(Toggle& toggle, bool on) { toggle.SetOnQuietly(on); }

}  // namespace

void LoanPlanner::OnSceneStart() {
  panelPlanner->SetActive(false);
  panelPlanInput->SetActive(false);
  panelPlanResult->SetActive(false);
}

void LoanPlanner::OpenWithPrice(const Decimal& price) {
  // Texts from an earlier visit are cleared, so Open loads the editor with a default scenario.
  scenarios_ = {};
  infieldPrice->SetTextWithoutNotify(price.Round().ToString());
  Open(false);
}

// Replaces every scenario: the calculator's loan goes into scenario 1, its texts still unread, and
// the others return to their defaults. The calculator's single rate fills the first period; the
// later periods and the extra payment are left at their defaults.
void LoanPlanner::ButtonPlanThisLoan() {
  const CalculatorScheme& calculator = *targetCalculator;
  scenarios_ = {};
  ScenarioTexts& first = scenarios_[0];
  // Any status but Efective counts as an annuity.
  first.scheme = calculator.status == StatusScheme::Efective ? LoanScheme::Effective : LoanScheme::Annuity;
  first.downPayment = calculator.infieldDownpayment->text;
  first.termYears = calculator.infieldLoanDuration->text;
  first.periodRates[0] = calculator.infieldInterestYear->text;
  infieldPrice->SetTextWithoutNotify(calculator.PriceUnit.Round().ToString());
  Open(true);
}

// Both entries fill scenarios_ and the price field before they call this, because LoadEditor(0) at
// the end copies scenario 1 into the editor. The last comparison and the export path are dropped,
// while the income, other instalments and ratio fields are not touched.
void LoanPlanner::Open(bool fromCalculator) {
  fromCalculator_ = fromCalculator;
  const LocalDateTime today = GetWallClock().Now();
  // Only the year and month go in. Counted with the current month as 1, month 2 is the month after
  // today.
  start_ = MonthOf(LocalDateTime{.year = today.year, .month = today.month}, 2);
  plans_.clear();
  scenarioCount = 0;
  pathLastExport.clear();
  (fromCalculator ? panelCalculator : panelMainMenu)->SetActive(false);
  panelPlanner->SetActive(true);
  panelPlanInput->SetActive(true);
  panelPlanResult->SetActive(false);
  scenarioShown = 0;
  for (size_t i = 0; i < listToggleScenario.size(); ++i) SetToggle(*listToggleScenario[i], i == 0);
  LoadEditor(0);
}

void LoanPlanner::ButtonBack() {
  panelPlanner->SetActive(false);
  (fromCalculator_ ? panelCalculator : panelMainMenu)->SetActive(true);
}

void LoanPlanner::ButtonEdit() {
  panelPlanResult->SetActive(false);
  panelPlanInput->SetActive(true);
}

// The group reports the old tab going off before the new one going on: the old one's texts are kept
// as it leaves, the new one's shown as it arrives.
void LoanPlanner::OnToggleScenario(int32_t no) {
  if (no < 0 || no >= static_cast<int32_t>(listToggleScenario.size())) return;
  if (!listToggleScenario[no]->isOn) {
    // If the new tab reported first, scenarioShown would already have moved on, this test would
    // fail and the old tab's edits would be lost. The test also keeps the editor's texts from
    // being saved under a tab they do not belong to.
    if (no == scenarioShown) SaveEditor(no);
    return;
  }
  // A repeated report for the tab already in the editor must not load it again, or whatever was
  // typed since the last save would be overwritten.
  if (no == scenarioShown) return;
  scenarioShown = no;
  LoadEditor(no);
}

// Keeps the texts as typed, without checking them; Compute has them read. LoadEditor has to cover
// the same fields: one that is saved but not loaded would carry a tab's text into the next tab.
void LoanPlanner::SaveEditor(int index) {
  ScenarioTexts& s = scenarios_[index];
  s.scheme = listToggleScheme[1]->isOn ? LoanScheme::Effective : LoanScheme::Annuity;
  s.downPayment = infieldDownPayment->text;
  s.termYears = infieldTerm->text;
  // Both period lists need at least kMaxTiers fields, since the loop does not look at their size.
  for (int i = 0; i < LoanTerms::kMaxTiers; ++i) {
    s.periodYears[i] = listInfieldPeriodYears[i]->text;
    s.periodRates[i] = listInfieldPeriodRate[i]->text;
  }
  s.extraAmount = infieldExtraAmount->text;
  s.extraMonth = infieldExtraMonth->text;
  s.extraYearly = toggleExtraYearly->isOn;
  s.extraMode = toggleExtraLowerInstalment->isOn ? ExtraMode::ReduceInstalment : ExtraMode::ReduceTerm;
}

void LoanPlanner::LoadEditor(int index) {
  const ScenarioTexts& s = scenarios_[index];
  SetToggle(*listToggleScheme[0], s.scheme == LoanScheme::Annuity);
  SetToggle(*listToggleScheme[1], s.scheme == LoanScheme::Effective);
  infieldDownPayment->SetTextWithoutNotify(s.downPayment);
  infieldTerm->SetTextWithoutNotify(s.termYears);
  for (int i = 0; i < LoanTerms::kMaxTiers; ++i) {
    listInfieldPeriodYears[i]->SetTextWithoutNotify(s.periodYears[i]);
    listInfieldPeriodRate[i]->SetTextWithoutNotify(s.periodRates[i]);
  }
  infieldExtraAmount->SetTextWithoutNotify(s.extraAmount);
  infieldExtraMonth->SetTextWithoutNotify(s.extraMonth);
  SetToggle(*toggleExtraYearly, s.extraYearly);
  SetToggle(*toggleExtraLowerInstalment, s.extraMode == ExtraMode::ReduceInstalment);
}

void LoanPlanner::ButtonCompute() {
  // Compute reads scenarios_, not the scenario fields, so the tab being edited must be saved first
  // or its latest changes would be left out.
  SaveEditor(scenarioShown);
  // A refusal leaves the input panel up, so the user can correct the texts and try again.
  if (std::optional<std::string> refusal = Compute()) {
    Log("Planner: cannot compute: " + *refusal);
    ShowNotification(*refusal);
    return;
  }
  ShowResult();
}

// Scenario 1 always; another when its term is filled. The shown tab falls back to scenario 1 when
// it is not among them.
std::optional<std::string> LoanPlanner::Compute() {
  PlannerTexts texts{.price = infieldPrice->text, .income = infieldIncome->text,
                     .otherInstalments = infieldOtherInstalments->text, .ratio = infieldRatio->text};
  std::vector<int> used;
  for (int i = 0; i < PlannerInputs::kMaxScenarios; ++i) {
    if (i > 0 && scenarios_[i].termYears.find_first_not_of(' ') == std::string::npos) continue;
    texts.scenarios.push_back(scenarios_[i]);
    // With terms in tabs 0 and 2 only, `used` is {0, 2}: plan 1 then belongs to tab 2. Plan
    // numbers and tab numbers must not be mixed.
    used.push_back(i);
  }
  auto read = ReadPlannerInputs(texts, CurrentNumberFormat());
  if (auto* refusal = std::get_if<std::string>(&read)) return *refusal;
  const PlannerInputs& inputs = std::get<PlannerInputs>(read);

  auto costItems = targetCostSettings->Items();
  if (auto* refusal = std::get_if<std::string>(&costItems)) return *refusal;

  // Built in a local vector, so that a refusal halfway through leaves the last comparison in
  // plans_ whole.
  std::vector<Plan> plans(inputs.scenarios.size());
  for (size_t i = 0; i < plans.size(); ++i) {
    Plan& plan = plans[i];
    plan.scenario = inputs.scenarios[i];
    const LoanTerms& terms = plan.scenario.terms;
    LoanTerms plain = terms;
    plain.extras.clear();
    // The chain stops at the first step that fails, and the message is the same whichever step it
    // was.
    const bool computed =
        ComputeSchedule(terms, plan.schedule) == DecimalError::None &&
        ComputeSchedule(plain, plan.withoutExtra) == DecimalError::None &&
        ComputeSchedule(StressedTerms(terms, 2), plan.stressed[0]) == DecimalError::None &&
        ComputeSchedule(StressedTerms(terms, 4), plan.stressed[1]) == DecimalError::None &&
        ComputeSigningCosts(std::get<std::vector<CostItem>>(costItems), inputs.price, plan.scenario.downPayment,
                            terms.principal, plan.costs) == DecimalError::None;
    if (!computed) return text::kTooLargeToCompute;
    // Without an income the plan's affordability stays empty, which differs from one computed as
    // zero.
    if (inputs.hasIncome) {
      Affordability a;
      if (ComputeAffordability(terms, plan.schedule.firstInstalment, inputs.income, inputs.otherInstalments,
                               inputs.ratioPercent, plan.scenario.downPaymentPercent, a) != DecimalError::None)
        return text::kTooLargeToCompute;
      plan.affordability = a;
    }
  }
  plans_ = std::move(plans);
  planTabs_ = used;
  scenarioCount = static_cast<int32_t>(plans_.size());
  // The shown tab counts among the computed ones by its place in `used`.
  int shown = 0;
  // With `used` {0, 2} and scenarioShown 2, `shown` becomes 1. If tab 1 is shown, nothing matches
  // and it stays 0, the plan of scenario 1.
  for (size_t i = 0; i < used.size(); ++i)
    if (used[i] == scenarioShown) shown = static_cast<int>(i);
  chartPlan_ = shown;
  return std::nullopt;
}

// Called only after Compute succeeds, so plans_ holds at least scenario 1.
void LoanPlanner::ShowResult() {
  FillCompare();
  FillCostsAndAffordability();
  DrawChart();
  panelPlanInput->SetActive(false);
  panelPlanResult->SetActive(true);
}

void LoanPlanner::ShowNotification(const std::string& message) {
  // The orv:: is needed: inside the class the plain name finds this member, which hides the free
  // function and does not take three arguments.
  orv::ShowNotification(*panelNotification, *txtNotification, message);
}

}  // namespace orv

// LoanPlanner: the loan planner screen beside the calculator. Up to four scenarios of one price, each
// with its scheme, rate periods, down payment, term and an extra payment, computed in whole rupiah and
// compared side by side with the floating stress band, the costs at signing and what an income
// allows; the chosen scenario drawn as a chart and exported as CSV and PDF into the documents folder,
// then handed to the system's document opener.
//
// Opened from the calculator's result panel (the loan typed there becomes scenario 1) or, with only a
// price, from anywhere through OpenWithPrice.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calculator/calculator_scheme.h"
#include "planner/affordability.h"
#include "planner/loan_cost_settings.h"
#include "planner/loan_costs.h"
#include "planner/loan_schedule.h"
#include "planner/planner_inputs.h"
#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace orv {

class LoanPlanner : public Component {
  ORV_COMPONENT(LoanPlanner)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("panelPlanner", panelPlanner);
    v.Field("panelPlanInput", panelPlanInput);
    v.Field("panelPlanResult", panelPlanResult);
    v.Field("panelCalculator", panelCalculator);
    v.Field("panelMainMenu", panelMainMenu);
    v.Field("targetCalculator", targetCalculator);
    v.Field("targetCostSettings", targetCostSettings);
    v.Field("infieldPrice", infieldPrice);
    v.Field("listToggleScenario", listToggleScenario);
    v.Field("listToggleScheme", listToggleScheme);
    v.Field("infieldDownPayment", infieldDownPayment);
    v.Field("infieldTerm", infieldTerm);
    v.Field("listInfieldPeriodYears", listInfieldPeriodYears);
    v.Field("listInfieldPeriodRate", listInfieldPeriodRate);
    v.Field("infieldExtraAmount", infieldExtraAmount);
    v.Field("infieldExtraMonth", infieldExtraMonth);
    v.Field("toggleExtraYearly", toggleExtraYearly);
    v.Field("toggleExtraLowerInstalment", toggleExtraLowerInstalment);
    v.Field("infieldIncome", infieldIncome);
    v.Field("infieldOtherInstalments", infieldOtherInstalments);
    v.Field("infieldRatio", infieldRatio);
    v.Field("btnCompute", btnCompute);
    v.Field("txtResultTitle", txtResultTitle);
    v.Field("transCompare", transCompare);
    v.Field("prefabCompareRow", prefabCompareRow);
    v.Field("txtCosts", txtCosts);
    v.Field("txtAffordability", txtAffordability);
    v.Field("rectChart", rectChart);
    v.Field("prefabChartBar", prefabChartBar);
    v.Field("txtChartLegend", txtChartLegend);
    v.Field("panelNotification", panelNotification);
    v.Field("txtNotification", txtNotification);
    v.Field("scenarioShown", scenarioShown);
    v.Field("scenarioCount", scenarioCount);
    v.Field("pathLastExport", pathLastExport);
    v.Handler("ButtonPlanThisLoan", &LoanPlanner::ButtonPlanThisLoan);
    v.Handler("OnToggleScenario", &LoanPlanner::OnToggleScenario);
    v.Handler("ButtonCompute", &LoanPlanner::ButtonCompute);
    v.Handler("ButtonEdit", &LoanPlanner::ButtonEdit);
    v.Handler("ButtonBack", &LoanPlanner::ButtonBack);
    v.Handler("ButtonExportCsv", &LoanPlanner::ButtonExportCsv);
    v.Handler("ButtonExportPdf", &LoanPlanner::ButtonExportPdf);
  }

  // Rows of the comparison, in order; the labels are in planner_texts.h.
  static constexpr int kCompareRows = 14;
  static constexpr int kCompareColumns = 1 + PlannerInputs::kMaxScenarios;

  void OnSceneStart() override;

  // The planner for a unit of this price, every scenario empty but for the price: the entry for
  // screens that know a unit and not a loan.
  void OpenWithPrice(const Decimal& price);
  // From the calculator's result: its price, down payment, term, rate and scheme become scenario 1.
  void ButtonPlanThisLoan();
  // A scenario tab went on or off; the editor shows the one that is on.
  void OnToggleScenario(int32_t no);
  void ButtonCompute();
  void ButtonEdit();
  void ButtonBack();
  void ButtonExportCsv();
  void ButtonExportPdf();

  // One computed scenario, for the screen and the exports.
  struct Plan {
    Scenario scenario;
    LoanSchedule schedule;
    LoanSchedule withoutExtra;  // the same loan with no extra payment, for the interest saved
    std::array<LoanSchedule, 2> stressed;  // floating +2 and +4 points
    SigningCosts costs;
    std::optional<Affordability> affordability;
  };
  const std::vector<Plan>& Plans() const { return plans_; }
  const ScenarioTexts& EditedScenario(int index) const { return scenarios_[index]; }
  // The first month of the loans: the month after today.
  LocalDateTime StartMonth() const { return start_; }

  Ref<Object> panelPlanner;
  Ref<Object> panelPlanInput;
  Ref<Object> panelPlanResult;
  Ref<Object> panelCalculator;
  Ref<Object> panelMainMenu;
  Ref<CalculatorScheme> targetCalculator;
  Ref<LoanCostSettings> targetCostSettings;
  Ref<InputField> infieldPrice;
  std::vector<Ref<Toggle>> listToggleScenario;  // 4
  std::vector<Ref<Toggle>> listToggleScheme;    // annuity, effective
  Ref<InputField> infieldDownPayment;
  Ref<InputField> infieldTerm;
  std::vector<Ref<InputField>> listInfieldPeriodYears;  // 4
  std::vector<Ref<InputField>> listInfieldPeriodRate;   // 4
  Ref<InputField> infieldExtraAmount;
  Ref<InputField> infieldExtraMonth;
  Ref<Toggle> toggleExtraYearly;
  Ref<Toggle> toggleExtraLowerInstalment;
  Ref<InputField> infieldIncome;
  Ref<InputField> infieldOtherInstalments;
  Ref<InputField> infieldRatio;
  Ref<Button> btnCompute;
  Ref<Text> txtResultTitle;
  Ref<Transform> transCompare;
  Ref<Template> prefabCompareRow;  // kCompareColumns text labels as its first children
  Ref<Text> txtCosts;
  Ref<Text> txtAffordability;
  Ref<PanelRect> rectChart;
  Ref<Template> prefabChartBar;  // a panel rectangle with an Image
  Ref<Text> txtChartLegend;
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;
  int32_t scenarioShown = 0;   // the tab in the editor, and the scenario charted and exported
  int32_t scenarioCount = 0;   // computed in the last comparison
  std::string pathLastExport;  // the file last saved

 private:
  void Open(bool fromCalculator);
  void SaveEditor(int index);
  void LoadEditor(int index);
  std::optional<std::string> Compute();
  void ShowResult();
  void FillCompare();
  void FillCostsAndAffordability();
  void DrawChart();
  void Export(bool pdf);
  Task Share(std::string path, std::string name, std::string mimeType);
  std::string ScenarioName(int plan) const;
  void ShowNotification(const std::string& message);

  std::array<ScenarioTexts, PlannerInputs::kMaxScenarios> scenarios_;
  std::vector<Plan> plans_;
  std::vector<int> planTabs_;  // each plan's scenario tab
  int chartPlan_ = 0;          // the plan charted and exported
  bool fromCalculator_ = false;
  LocalDateTime start_;
};

}  // namespace orv

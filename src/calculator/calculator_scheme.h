// CalculatorScheme: the credit calculator of the main scene. It owns the input panel (four fields and
// the scheme toggles that gate Calculate), the result panel with the monthly instalment and totals of
// a home loan under the flat, effective or annuity scheme, and the month-by-month detail table that
// slides in on demand. Every amount is a Decimal; every shown amount goes through StringConfig1.
//
// A computation that cannot complete (a text that is no number, a zero loan duration, a zero rate
// under annuity, an amount out of range) keeps the input panel open, shows no result and names the
// input to correct on the calculator's notification panel. It does not validate while typing: a field
// is only tested for being filled.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/decimal.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/status.h"
#include "platform/ui.h"

namespace orv {

ORV_ENUM(StatusScheme, Flat, Efective, Anuitas)

class CalculatorScheme : public Component {
  ORV_COMPONENT(CalculatorScheme)

 public:
  // Reflection has no decimal kind and no fixed array of bools: the amounts and CanCalculate are
  // seen through the result labels and btnCalculate.
  template <class V> void Reflect(V& v) {
    v.Field("panelCalculator", panelCalculator);
    v.Field("panelBlockInput", panelBlockInput);
    v.Field("panelMainMenu", panelMainMenu);
    v.Field("status", status);
    v.Field("panelInput", panelInput);
    v.Field("infieldUnitPrice", infieldUnitPrice);
    v.Field("infieldDownpayment", infieldDownpayment);
    v.Field("infieldLoanDuration", infieldLoanDuration);
    v.Field("listToggleInterestCalculate", listToggleInterestCalculate);
    v.Field("cvsgrpInterestYear", cvsgrpInterestYear);
    v.Field("infieldInterestYear", infieldInterestYear);
    v.Field("btnCalculate", btnCalculate);
    v.Field("panelOutput", panelOutput);
    v.Field("txtSchemeLabel", txtSchemeLabel);
    v.Field("txtOutUnitPrice", txtOutUnitPrice);
    v.Field("txtOutDownpaymentPrice", txtOutDownpaymentPrice);
    v.Field("txtOutKprPrice", txtOutKprPrice);
    v.Field("txtOutTotalInterestPrice", txtOutTotalInterestPrice);
    v.Field("panelOutCreditPrice", panelOutCreditPrice);
    v.Field("txtOutCreditPrice", txtOutCreditPrice);
    v.Field("panelContentResult", panelContentResult);
    v.Field("panelOutputDetail", panelOutputDetail);
    v.Field("prefabCalculatorSchemaDetail", prefabCalculatorSchemaDetail);
    v.Field("transDetail", transDetail);
    v.Field("txtOutKprPrice2", txtOutKprPrice2);
    v.Field("txtOutTotalInterestPrice2", txtOutTotalInterestPrice2);
    v.Field("txtOutTotalCredit", txtOutTotalCredit);
    v.Field("btnDetail", btnDetail);
    v.Field("panelNotification", panelNotification);
    v.Field("txtNotification", txtNotification);
    v.Field("currentMovingPanel", currentMovingPanel);
    v.Handler("ButtonCalculateScheme", &CalculatorScheme::ButtonCalculateScheme);
    v.Handler("ButtonBackInput", &CalculatorScheme::ButtonBackInput);
    v.Handler("OnValueChangeInfield", &CalculatorScheme::OnValueChangeInfield);
    v.Handler("OnValueChangeToggleInterest", &CalculatorScheme::OnValueChangeToggleInterest);
    v.Handler("ButtonCalculate", &CalculatorScheme::ButtonCalculate);
    v.Handler("ButtonDetail", &CalculatorScheme::ButtonDetail);
    v.Handler("ButtonBackToInput", &CalculatorScheme::ButtonBackToInput);
  }

  // The longest loan the table is built for; a longer one is refused as a wrong loan duration.
  static constexpr int kMaxLoanYears = 100;
  // How far the result content slides up while the detail panel opens, in its rectangle's units:
  // a number of the calculator's authored layout, which makes room for the detail panel by it.
  static constexpr float kSlideDistance = 410;

  void OnSceneStart() override;

  // Inputs and readiness.
  void ButtonCalculateScheme();
  void ResetCalculateScheme();
  void ButtonBackInput();
  void OnValueChangeInfield(int32_t no);
  void OnValueChangeToggleInterest(int32_t no);

  // "1234567" -> "Rp. 1.234.567", "-1000" -> "Rp. -1.000": groups of three from the right.
  static std::string StringConfig1(std::string modifstring);
  // The same text written into `money`, reusing its storage.
  static void StringConfig1(std::string_view modifstring, std::string& money);
  // An amount rounded to whole rupiah as StringConfig1's text, into `money`.
  static void MoneyText(const Decimal& amount, std::string& money);
  // StringConfig1's text of a whole number, written from the number itself.
  static void MoneyText(std::int64_t whole, std::string& money);
  // A detail row's month number, 1 on, its plain digits written into `text`.
  static void MonthText(int month, std::string& text);

  // Computation and result.
  void ButtonCalculate();
  void SetPanelResult();

  // Detail table. The fills return the first failed operation, DecimalError::None when all held.
  DecimalError SetDataViewerDetailResult();
  // Rows from `from` on become inactive.
  void ResetViewerDetailResult(int from = 0);
  void CompareViewerDetailResult();
  DecimalError SetDataDetailFlat();
  DecimalError SetDataDetailEfective();
  DecimalError SetDataDetailAnuitas();
  void ButtonDetail();
  Task MovingPanel();
  void ButtonBackToInput();

  Ref<Object> panelCalculator;
  Ref<Object> panelBlockInput;
  Ref<Object> panelMainMenu;
  StatusScheme status = StatusScheme::Flat;
  Decimal PriceUnit;
  Decimal PriceDp;
  Decimal DurationLoan;
  Decimal InterestYear;
  Decimal InterestMonth;
  Decimal PriceKpr;
  Decimal PriceCreditMain;
  Decimal PriceCreditInterest;
  Decimal PriceCredit;
  Decimal PriceTotalCredit;
  Decimal PriceTotalCreditInterest;
  Ref<Object> panelInput;
  Ref<InputField> infieldUnitPrice;
  Ref<InputField> infieldDownpayment;
  Ref<InputField> infieldLoanDuration;
  std::vector<Ref<Toggle>> listToggleInterestCalculate;
  Ref<PanelGroup> cvsgrpInterestYear;
  Ref<InputField> infieldInterestYear;
  std::array<bool, 5> CanCalculate{};
  Ref<Button> btnCalculate;
  Ref<Object> panelOutput;
  Ref<Text> txtSchemeLabel;
  Ref<Text> txtOutUnitPrice;
  Ref<Text> txtOutDownpaymentPrice;
  Ref<Text> txtOutKprPrice;
  Ref<Text> txtOutTotalInterestPrice;
  Ref<Object> panelOutCreditPrice;
  Ref<Text> txtOutCreditPrice;
  Ref<PanelRect> panelContentResult;
  Ref<Object> panelOutputDetail;
  Ref<Template> prefabCalculatorSchemaDetail;
  Ref<Transform> transDetail;
  Ref<Text> txtOutKprPrice2;
  Ref<Text> txtOutTotalInterestPrice2;
  Ref<Text> txtOutTotalCredit;
  Ref<Button> btnDetail;
  // Where a failed computation says which input to correct.
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;
  TaskHandle currentMovingPanel;

 private:
  void CalculateRule();
  // Reads the inputs, computes the chosen scheme and builds the table; fails with the message naming
  // the input to correct when that cannot complete. Shows and hides nothing but the instalment row.
  Status Compute();
  Status ComputeScheme();
  void ShowNotification(const std::string& message);
  // Month index + 1 in column 0, the five amounts as money text in columns 1 to 5; then the row shows.
  void WriteRow(int index, const std::array<Decimal, 5>& amounts);
  struct DetailRowLabels {
    const Transform* row = nullptr;
    std::array<Ref<Text>, 6> labels;  // tell when a label is gone
    std::array<Text*, 6> texts{};
  };
  std::array<Text*, 6>& DetailLabels(Transform& row, int index);
  std::vector<DetailRowLabels> detailLabels_;
  int rowsWritten_ = 0;
};

}  // namespace orv

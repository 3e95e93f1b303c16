// The month-by-month table, its rows made once and reused, and the detail panel's slide.
#include <algorithm>
#include <cassert>
#include <initializer_list>

#include "calculator/calculator_scheme.h"

namespace orv {
namespace {

constexpr int kRowLabels = 6;

DecimalError FirstError(std::initializer_list<const DecimalResult*> results) {
  for (const DecimalResult* result : results)
    if (!*result) return result->Error();
  return DecimalError::None;
}

}  // namespace

// The rows this loan uses are written and shown, the others hidden: the same rows as hiding every row
// first would leave, without switching the rows in use off and on again through the activation path.
DecimalError CalculatorScheme::SetDataViewerDetailResult() {
  CompareViewerDetailResult();
  rowsWritten_ = 0;
  DecimalError error = DecimalError::None;
  switch (status) {
    case StatusScheme::Flat: error = SetDataDetailFlat(); break;
    case StatusScheme::Efective: error = SetDataDetailEfective(); break;
    case StatusScheme::Anuitas: error = SetDataDetailAnuitas(); break;
  }
  ResetViewerDetailResult(rowsWritten_);
  return error;
}

void CalculatorScheme::ResetViewerDetailResult(int from) {
  for (int i = from; i < transDetail->ChildCount(); ++i) transDetail->GetChild(i).GetObject().SetActive(false);
}

void CalculatorScheme::CompareViewerDetailResult() {
  while (Decimal(transDetail->ChildCount()) < DurationLoan) {
    // A new row waits inactive like the reused ones until its month is written.
    MakeInstance(*prefabCalculatorSchemaDetail, transDetail.get()).SetActive(false);
  }
}

// Looked up once per row rather than on every computation; looked up again when the row or one of its
// labels is no longer the one found.
std::array<Text*, 6>& CalculatorScheme::DetailLabels(Transform& row, int index) {
  if (static_cast<int>(detailLabels_.size()) <= index) detailLabels_.resize(index + 1);
  DetailRowLabels& found = detailLabels_[index];
  const bool current = found.row == &row && std::ranges::all_of(found.labels, [](const Ref<Text>& label) {
    return static_cast<bool>(label);
  });
  if (!current) {
    assert(row.ChildCount() >= kRowLabels && "a detail row holds six text labels");
    found.row = &row;
    for (int column = 0; column < kRowLabels; ++column) {
      Text* text = row.GetChild(column).GetObject().GetComponent<Text>();
      assert(text && "each of a detail row's first six children is a text label");
      found.labels[column] = text;
      found.texts[column] = text;
    }
  }
  return found.texts;
}

void CalculatorScheme::WriteRow(int index, const std::array<Decimal, 5>& amounts) {
  Transform& row = transDetail->GetChild(index);
  const std::array<Text*, 6>& labels = DetailLabels(row, index);
  MonthText(index + 1, labels[0]->text);
  for (int column = 1; column < kRowLabels; ++column) MoneyText(amounts[column - 1], labels[column]->text);
  row.GetObject().SetActive(true);
  rowsWritten_ = index + 1;
}

DecimalError CalculatorScheme::SetDataDetailFlat() {
  Decimal balance = PriceKpr;
  for (int i = 0; Decimal(i) < DurationLoan; ++i) {
    DecimalResult after = balance - PriceCreditMain;
    if (!after) return after.Error();
    WriteRow(i, {balance, PriceCreditMain, PriceCreditInterest, PriceCredit, *after});
    balance = *after;
  }
  return DecimalError::None;
}

DecimalError CalculatorScheme::SetDataDetailEfective() {
  Decimal balance = PriceKpr;
  DecimalResult totalInterest = 0;
  DecimalResult total = 0;
  for (int i = 0; Decimal(i) < DurationLoan; ++i) {
    DecimalResult interest = (InterestMonth * balance) / 100;
    DecimalResult instalment = PriceCreditMain + interest;
    DecimalResult after = balance - PriceCreditMain;
    totalInterest += interest;
    total += instalment;
    // The totals carry any error of the month's interest and instalment.
    if (DecimalError error = FirstError({&after, &totalInterest, &total}); error != DecimalError::None) return error;
    WriteRow(i, {balance, PriceCreditMain, *interest, *instalment, *after});
    balance = *after;
  }
  PriceTotalCreditInterest = *totalInterest;
  PriceTotalCredit = *total;
  return DecimalError::None;
}

DecimalError CalculatorScheme::SetDataDetailAnuitas() {
  const DecimalResult monthlyRate = InterestMonth / 100;
  Decimal balance = PriceKpr;
  DecimalResult totalInterest = 0;
  DecimalResult total = 0;
  for (int i = 0; Decimal(i) < DurationLoan; ++i) {
    DecimalResult interest = monthlyRate * balance;
    DecimalResult main = PriceCredit - interest;
    DecimalResult after = balance - main;
    totalInterest += interest;
    total += PriceCredit;
    if (DecimalError error = FirstError({&main, &after, &totalInterest, &total}); error != DecimalError::None)
      return error;
    PriceCreditInterest = *interest;
    PriceCreditMain = *main;
    WriteRow(i, {balance, PriceCreditMain, PriceCreditInterest, PriceCredit, *after});
    balance = *after;
  }
  PriceTotalCreditInterest = *totalInterest;
  PriceTotalCredit = *total;
  return DecimalError::None;
}

void CalculatorScheme::ButtonDetail() {
  panelOutputDetail->SetActive(!panelOutputDetail->Active());
  if (!panelOutputDetail->Active()) return;
  StopTask(currentMovingPanel);
  currentMovingPanel = StartTask(*this, MovingPanel());
}

Task CalculatorScheme::MovingPanel() {
  btnDetail->interactable = false;
  panelBlockInput->SetActive(true);
  float elapsed = 0;
  const float duration = 1.0f;
  while (elapsed < duration) {
    panelContentResult->offset.y = kSlideDistance * (elapsed / duration);
    elapsed += DeltaTime();
    co_await EndOfFrame();
  }
  panelContentResult->offset.y = kSlideDistance;
  panelBlockInput->SetActive(false);
  btnDetail->interactable = true;
  currentMovingPanel = TaskHandle();
}

void CalculatorScheme::ButtonBackToInput() {
  panelCalculator->SetActive(true);
  panelInput->SetActive(true);
  panelOutput->SetActive(false);
  // The next result shows unslid, with its detail panel closed.
  panelContentResult->offset.y = 0;
}

}  // namespace orv

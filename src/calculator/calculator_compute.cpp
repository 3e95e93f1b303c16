// The instalment computation of the three schemes and the result panel.
#include <algorithm>
#include <string>
#include <string_view>

#include "calculator/calculator_scheme.h"
#include "platform/log.h"
#include "platform/numbers.h"

namespace orv {
namespace {

constexpr std::string_view kUnitPrice = "Unit price";
constexpr std::string_view kDownpayment = "Down payment";
constexpr std::string_view kLoanDuration = "Loan duration";
constexpr std::string_view kInterestRate = "Interest rate";

// Joins the two parts with a space, as in "Down payment is too large". ButtonCalculate shows this
// text to the user unchanged, so the input names above are display text.
Status Message(std::string_view input, std::string_view problem) {
  return Status::Failure(std::string(input) + " " + std::string(problem));
}

Status ParseMessage(std::string_view input, DecimalError error) {
  // Every error other than BadFormat is reported as a figure that is too large.
  return Message(input, error == DecimalError::BadFormat ? "is not a number" : "is too large");
}

// Past the inputs, an amount out of range comes from them together, not from one of them.
constexpr const char* kTooLargeToCompute = "The figures are too large to compute";

// A percentage takes "," as its decimal point as well as ".", in every region: buyers type
// "10,5" and "10.5" alike, and neither is ever a thousands group.
DecimalResult ParsePercent(std::string_view text) {
  std::string plain(text);
  std::replace(plain.begin(), plain.end(), ',', '.');
  // Parsed with the default NumberFormat, not the regional one, because the comma has already
  // become a point.
  return Decimal::Parse(plain, NumberFormat{});
}

}  // namespace

void CalculatorScheme::ButtonCalculate() {
  if (Status computed = Compute(); !computed) {
    // The input stays open to be corrected; an older result must not show as this one's.
    panelOutput->SetActive(false);
    panelOutputDetail->SetActive(false);
    Log("Calculator: cannot compute: " + computed.Error());
    ShowNotification(computed.Error());
    return;
  }
  // The input panel closes only after a successful computation, when the fields SetPanelResult
  // reads have been filled.
  panelInput->SetActive(false);
  SetPanelResult();
}

Status CalculatorScheme::Compute() {
  const NumberFormat regional = CurrentNumberFormat();

  DecimalResult price = Decimal::Parse(infieldUnitPrice->text, regional);
  if (!price) return ParseMessage(kUnitPrice, price.Error());
  DecimalResult downpaymentPercent = ParsePercent(infieldDownpayment->text);
  if (!downpaymentPercent) return ParseMessage(kDownpayment, downpaymentPercent.Error());
  // A price of 200,000 at 10 percent gives 2,000 * 10 = 20,000. An error here carries into
  // `financed`, so the single check below covers both results.
  DecimalResult downpayment = (price / 100) * downpaymentPercent;
  DecimalResult financed = price - downpayment;
  if (!financed) return Message(kDownpayment, "is too large");

  DecimalResult years = Decimal::Parse(infieldLoanDuration->text, regional);
  // Only text that is not a number stops here. A number too large to parse stays an error through
  // the multiplication and gets the "at most" message below, which tells the user the limit.
  if (!years && years.Error() == DecimalError::BadFormat) return ParseMessage(kLoanDuration, years.Error());
  DecimalResult months = years * 12;
  if (!months || *months > Decimal(kMaxLoanYears * 12))
    return Message(kLoanDuration, "must be at most " + std::to_string(kMaxLoanYears) + " years");
  if (*months <= Decimal(0)) return Message(kLoanDuration, "must be more than 0");

  DecimalResult rate = ParsePercent(infieldInterestYear->text);
  if (!rate) return ParseMessage(kInterestRate, rate.Error());

  // The fields change only once all four inputs have passed, so a rejected input leaves the
  // earlier figures in place. A failure inside ComputeScheme comes after this point.
  PriceUnit = *price;
  PriceDp = *downpayment;
  PriceKpr = *financed;
  DurationLoan = *months;
  InterestYear = *rate;
  // Still a percentage: 12 a year becomes 1 a month, which the Anuitas case divides by 100 itself.
  InterestMonth = *(*rate / 12);
  // Turned on for each run because the Efective case hides it; without this it would stay hidden
  // after a change of scheme.
  panelOutCreditPrice->SetActive(true);
  return ComputeScheme();
}

Status CalculatorScheme::ComputeScheme() {
  switch (status) {
    case StatusScheme::Flat: {
      // Financing 120,000 over 12 months at 12 percent a year gives 10,000 principal and 1,200
      // interest a month, so 11,200 to pay, 14,400 interest in total and 134,400 overall.
      DecimalResult main = PriceKpr / DurationLoan;
      // One month's share of a year's interest on the whole financed amount, as banks charge it.
      DecimalResult interest = ((PriceKpr / 100) * InterestYear) / 12;
      DecimalResult credit = main + interest;
      DecimalResult totalInterest = interest * DurationLoan;
      DecimalResult total = credit * DurationLoan;
      // Errors carry through the arithmetic, so checking the two totals also covers the monthly
      // amounts they are built from.
      if (!totalInterest || !total) return Status::Failure(kTooLargeToCompute);
      PriceCreditMain = *main;
      PriceCreditInterest = *interest;
      PriceCredit = *credit;
      PriceTotalCreditInterest = *totalInterest;
      PriceTotalCredit = *total;
      break;
    }
    case StatusScheme::Efective: {
      DecimalResult main = PriceKpr / DurationLoan;
      if (!main) return Status::Failure(kTooLargeToCompute);
      PriceCreditMain = *main;
      panelOutCreditPrice->SetActive(false);
      break;
    }
    case StatusScheme::Anuitas: {
      // The growth of a debt over one month: 1 percent gives 1.01, and 12 months compound to about
      // 1.1268. The factor is then 1.1268 / 0.1268, about 8.885, so 1,200,000 financed costs about
      // 106,619 a month.
      double growth = InterestMonth.ToDouble() / 100.0 + 1.0;
      DecimalResult compound = Decimal::FromDouble(Pow(growth, DurationLoan.ToDouble()));
      if (!compound) return Message(kInterestRate, "is out of range for this loan duration");
      DecimalResult factor = *compound / (*compound - 1);
      // At a rate of 0 the compound is exactly 1 and the divisor 0, so this case gets a message of
      // its own.
      if (factor.Error() == DecimalError::DivideByZero)
        return Message(kInterestRate, "must be more than 0 for Bunga Anuitas");
      DecimalResult credit = (PriceKpr * (InterestMonth / 100)) * factor;
      if (!credit) return Status::Failure(kTooLargeToCompute);
      PriceCredit = *credit;
      break;
    }
    default:
      return {};
  }
  // Runs after the switch because the scheme's own amounts must be set first.
  if (SetDataViewerDetailResult() != DecimalError::None) return Status::Failure(kTooLargeToCompute);
  return {};
}

void CalculatorScheme::SetPanelResult() {
  MoneyText(PriceUnit, txtOutUnitPrice->text);
  MoneyText(PriceDp, txtOutDownpaymentPrice->text);
  MoneyText(PriceKpr, txtOutKprPrice->text);
  MoneyText(PriceTotalCreditInterest, txtOutTotalInterestPrice->text);
  MoneyText(PriceCredit, txtOutCreditPrice->text);
  MoneyText(PriceKpr, txtOutKprPrice2->text);
  MoneyText(PriceTotalCreditInterest, txtOutTotalInterestPrice2->text);
  MoneyText(PriceTotalCredit, txtOutTotalCredit->text);
  panelOutput->SetActive(true);
  // Each new result opens on the summary, even if the detail panel was showing before.
  panelOutputDetail->SetActive(false);
}

}  // namespace orv

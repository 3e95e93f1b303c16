// Every text the planner shows, in one place, in English.
#pragma once

namespace orv::planner_text {

// Input names, as a refusal names them.
inline constexpr const char* kPrice = "Price";
// In a refusal, Say joins a field name and a reason with one space, so neither carries spaces at
// its ends: "Down payment must be from 0 to 100 %".
inline constexpr const char* kDownPayment = "Down payment";
inline constexpr const char* kTerm = "Term";
// ReadScenario appends a space and the period's number, counted from 1, to this name and the next,
// as in "Rate of period 2 is empty".
inline constexpr const char* kPeriodYears = "Years of period";
inline constexpr const char* kPeriodRate = "Rate of period";
inline constexpr const char* kExtraAmount = "Extra payment";
inline constexpr const char* kExtraMonth = "Extra payment month";
inline constexpr const char* kIncome = "Monthly income";
inline constexpr const char* kOtherInstalments = "Other instalments";
inline constexpr const char* kRatio = "Debt-service ratio";
// Followed by the tab's number in headings and by the scenario's position in refusals.
inline constexpr const char* kScenario = "Scenario";

// Why an input is refused.
inline constexpr const char* kNotANumber = "is not a number";
inline constexpr const char* kMissing = "is empty";
// States the limit that ReadPlannerInputs checks as a literal, a 1 with fifteen zeros; change the
// two together.
inline constexpr const char* kPriceRange = "must be more than 0 and at most 1.000.000.000.000.000";
inline constexpr const char* kPercentRange = "must be from 0 to 100 %";
// The limits are arguments in ReadScenario, and 40 years is also LoanTerms::kMaxMonths, so a new
// limit means changing all three places.
inline constexpr const char* kTermRange = "must be from 1 to 40 years";
inline constexpr const char* kAtLeastOneMonth = "must be at least one month";
inline constexpr const char* kWholeMonths = "must be a whole number of months";
// Repeats the 0 and 30 that ReadScenario checks for each period.
inline constexpr const char* kRateRange = "must be from 0 to 30 %";
inline constexpr const char* kPeriodsTooLong = "ends after the term";
inline constexpr const char* kNotNegative = "must not be negative";
inline constexpr const char* kRatioRange = "must be more than 0 and at most 100 %";
inline constexpr const char* kMonthRange = "must be a month within the term";
inline constexpr const char* kTooLargeToCompute = "The figures are too large to compute";

// Screen texts.
inline constexpr const char* kTitle = "Loan planner";
inline constexpr const char* kAnnuity = "Annuity";
inline constexpr const char* kEffective = "Effective";
inline constexpr const char* kCashAtSigningLabel = "Cash needed at signing";
inline constexpr const char* kDownPaymentCost = "Down payment";
// The panel shows this only when the cost settings have no note of their own; the printed document
// always carries it.
inline constexpr const char* kSampleCostsNote = "Sample costs for illustration, not advice";
inline constexpr const char* kTotalPaid = "Total paid";
inline constexpr const char* kTotalInterest = "Total interest";
inline constexpr const char* kFirstInstalment = "First instalment";
inline constexpr const char* kHighestInstalment = "Highest instalment";
inline constexpr const char* kScheme = "Scheme";
inline constexpr const char* kLoan = "Loan";
inline constexpr const char* kTermShown = "Term";
// Starts with a space because it is appended directly to a number.
inline constexpr const char* kYears = " years";
inline constexpr const char* kRates = "Rates";
// The panel fills this row and the matching total from stressed[0], and the +4 rows from
// stressed[1]; the points in the wording must match the ones those schedules were computed with.
inline constexpr const char* kHighestStress2 = "Highest at floating +2";
inline constexpr const char* kHighestStress4 = "Highest at floating +4";
inline constexpr const char* kPaidStress2 = "Total paid at floating +2";
inline constexpr const char* kPaidStress4 = "Total paid at floating +4";
inline constexpr const char* kEnds = "Last instalment";
// Stands in for a figure that doesn't apply, such as interest saved when there is no extra
// payment.
inline constexpr const char* kNone = "-";
inline constexpr const char* kLargestInstalment = "Largest instalment";
// Ends with a space, like the next text, because the scenario number follows directly.
inline constexpr const char* kAffordabilityOf = "Affordability of scenario ";
inline constexpr const char* kCostsOf = "Costs at signing, scenario ";
inline constexpr const char* kChartOf = "Scenario ";
// Follows the scenario's name, hence the leading colon. The colours named must match the bar
// colours in planner_view.cpp; the printed chart draws its balance in a dark colour and does not
// use this legend.
inline constexpr const char* kChartLegend = ": principal (gold) and interest (red) each year; balance (white)";
inline constexpr const char* kExtraShown = "Extra payment";
// This text and the next sit between the amount and the month number, so they need a space at both
// ends: the amount, then " yearly from month 12", then ", shorter term".
inline constexpr const char* kYearly = " yearly from month ";
inline constexpr const char* kOnce = " in month ";
inline constexpr const char* kLowerInstalment = ", lower instalment";
inline constexpr const char* kShorterTerm = ", shorter term";
inline constexpr const char* kPriceShown = "Price";
inline constexpr const char* kDownPaymentShown = "Down payment";
inline constexpr const char* kStartShown = "First instalment month";
inline constexpr const char* kInterestSaved = "Interest saved";
inline constexpr const char* kLargestLoan = "Largest loan";
inline constexpr const char* kLargestPrice = "Largest price";
inline constexpr const char* kIncomeNeeded = "Income needed";
// The file name is appended after the trailing space.
inline constexpr const char* kSaved = "Schedule saved as ";
inline constexpr const char* kNotSaved = "The schedule could not be saved";
inline constexpr const char* kNotShared = "The schedule was saved but could not be opened";
inline constexpr const char* kNothingToExport = "Compute a plan first";

// Indexed by month - 1, so January must come first, and MonthNameText relies on there being
// twelve.
inline constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The exported schedule.
inline constexpr const char* kCsvHeader =
    "month,date,rate_percent,balance_before,principal,interest,instalment,extra,balance_after";
inline constexpr const char* kPdfTitle = "Loan schedule";
inline constexpr const char* kPdfInputs = "Inputs";
inline constexpr const char* kPdfCosts = "Costs at signing";
inline constexpr const char* kPdfChart = "Balance and each year's interest and principal";
// Nine headings in the same order as the cells and the column ends in ScheduleDocument, whose
// loops run to a literal 9. A new column means changing all of them, and kCsvHeader too if the CSV
// is to match.
inline constexpr const char* kPdfColumns[] = {"Month", "Date", "Rate", "Balance before", "Principal",
                                              "Interest", "Instalment", "Extra", "Balance after"};

}  // namespace orv::planner_text

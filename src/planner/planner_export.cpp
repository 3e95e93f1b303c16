/*
 * Turns a computed LoanSchedule into CSV text or a PrintedDocument and touches no files; the
 * caller writes the result. ScheduleCsv prints one line per month straight from the rows.
 * ScheduleDocument lays out a first page of inputs, costs, summary and chart, then pages of the
 * month table. The chart and the on-screen panel both draw from YearBars, which folds the monthly
 * rows into loan years. MonthOf turns a loan month into a calendar month for the CSV and the table
 * alike, so their dates agree.
 */
#include "planner/planner_export.h"

#include <algorithm>
#include <cstdio>

#include "calculator/calculator_scheme.h"
#include "planner/planner_texts.h"

namespace orv {
namespace {

namespace text = planner_text;

std::string Money(const Decimal& amount) {
  std::string money;
  CalculatorScheme::MoneyText(amount, money);
  return money;
}

std::string Plain(const Decimal& amount) { return amount.ToString(); }

// Used for drawing lengths only, so the loss of precision in float never reaches a printed figure.
// A zero whole, as with a loan of 0 after a 100 % down payment, gives 0 instead of a division by
// zero.
float Fraction(const Decimal& part, const Decimal& whole) {
  return whole.IsZero() ? 0.0f : static_cast<float>(part.ToDouble() / whole.ToDouble());
}

constexpr Color kPrincipal{0.79f, 0.66f, 0.42f, 1};
constexpr Color kInterest{0.88f, 0.48f, 0.37f, 1};
constexpr Color kBalance{0.07f, 0.23f, 0.29f, 1};
constexpr Color kRule{0.8f, 0.8f, 0.8f, 1};

constexpr float kMargin = 40;
constexpr float kLine = 14;

// Bars and balance use two scales: bars are measured against the year with the highest principal
// plus interest, the balance against the loan. Page y grows downward, so heights are subtracted
// from `bottom`.
void Chart(PrintedPage& page, const LoanSchedule& schedule, Decimal principal, Vec2 at, Vec2 size) {
  const std::vector<YearBar> bars = YearBars(schedule);
  if (bars.empty()) return;
  Decimal highest;
  for (const YearBar& bar : bars) highest = std::max(highest, *(bar.principal + bar.interest));
  const float column = size.x / static_cast<float>(bars.size());
  const float bottom = at.y + size.y;
  PrintedLine balance{.width = 1.5f, .color = kBalance};
  // The line starts at the full loan on the left edge, before any payment; the loop then adds a
  // point at the right edge of each column, the end of that year.
  balance.points.push_back({at.x, bottom - size.y});
  for (size_t i = 0; i < bars.size(); ++i) {
    const float x = at.x + column * static_cast<float>(i);
    // With a highest year of 100 and a height of 200, a year of 40 principal and 60 interest gives
    // p = 80 and n = 120, so the interest rectangle stands on the principal and reaches the top.
    const float p = size.y * Fraction(bars[i].principal, highest);
    const float n = size.y * Fraction(bars[i].interest, highest);
    page.rects.push_back({{x + column * 0.15f, bottom - p}, {column * 0.7f, p}, kPrincipal});
    page.rects.push_back({{x + column * 0.15f, bottom - p - n}, {column * 0.7f, n}, kInterest});
    balance.points.push_back({x + column, bottom - size.y * Fraction(bars[i].balanceAfter, principal)});
  }
  page.lines.push_back({{{at.x, bottom}, {at.x + size.x, bottom}}, 0.5f, kRule});
  page.lines.push_back(std::move(balance));
}

}  // namespace

// Counts months from year 0 so that the division carries the year. Start 2027-11 and loan month 3
// give 2027 * 12 + 10 + 2 = 24336, which is year 2028, remainder 0, so January. The day and time
// keep their defaults.
LocalDateTime MonthOf(const LocalDateTime& start, int32_t month) {
  const int32_t index = start.year * 12 + (start.month - 1) + (month - 1);
  return {.year = index / 12, .month = index % 12 + 1};
}

std::string MonthNumberText(const LocalDateTime& month) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d", month.year, month.month);
  return buffer;
}

std::string MonthNameText(const LocalDateTime& month) {
  return std::string(text::kMonthNames[(month.month - 1) % 12]) + " " + std::to_string(month.year);
}

std::string ScheduleCsv(const LoanSchedule& schedule, const LocalDateTime& start) {
  std::string csv = std::string(text::kCsvHeader) + "\r\n";
  for (const MonthRow& row : schedule.rows) {
    // Fields are joined without quotes, so none may contain a comma; the order must follow
    // kCsvHeader.
    csv += std::to_string(row.month) + "," + MonthNumberText(MonthOf(start, row.month)) + "," + Plain(row.ratePercent) +
           "," + Plain(row.balanceBefore) + "," + Plain(row.principal) + "," + Plain(row.interest) + "," +
           Plain(row.instalment) + "," + Plain(row.extra) + "," + Plain(row.balanceAfter) + "\r\n";
  }
  return csv;
}

std::vector<YearBar> YearBars(const LoanSchedule& schedule) {
  std::vector<YearBar> bars;
  for (const MonthRow& row : schedule.rows) {
    // Years are counted from the first instalment, not from January: months 1, 13 and 25 open a
    // bar, so 30 months give three bars, the last covering six months. Rows must start at month 1,
    // or back() would be called on an empty vector.
    if ((row.month - 1) % 12 == 0) bars.push_back({});
    YearBar& bar = bars.back();
    bar.principal = *(bar.principal + row.principal + row.extra);
    bar.interest = *(bar.interest + row.interest);
    // Overwritten by each row, so the bar ends up with the balance after the last month it covers.
    bar.balanceAfter = row.balanceAfter;
  }
  return bars;
}

// The report's schedule is only borrowed and must outlive this call. When it is null, the document
// is the first page alone, without a chart.
PrintedDocument ScheduleDocument(const ScheduleReport& report) {
  PrintedDocument document{.title = std::string(text::kPdfTitle) + " - " + report.heading};
  const float width = document.pageSize.x, height = document.pageSize.y;
  const float right = width - kMargin;

  PrintedPage first;
  float y = kMargin + 10;
  first.texts.push_back({{kMargin, y}, 18, document.title, true});
  y += 2 * kLine;
  first.texts.push_back({{kMargin, y}, 12, text::kPdfInputs, true});
  for (const std::string& line : report.inputs) first.texts.push_back({{kMargin, y += kLine}, 10, line});
  y += 2 * kLine;
  first.texts.push_back({{kMargin, y}, 12, text::kPdfCosts, true});
  for (const CostLine& cost : report.costs) {
    first.texts.push_back({{kMargin, y += kLine}, 10, cost.name});
    // Reuses the y that the name's line has just advanced, which puts the amount on the same line
    // at the right margin.
    first.texts.push_back({{right, y}, 10, Money(cost.amount), false, true});
  }
  first.texts.push_back({{kMargin, y += kLine}, 10, text::kCashAtSigningLabel, true});
  first.texts.push_back({{right, y}, 10, Money(report.cashAtSigning), true, true});
  first.texts.push_back({{kMargin, y += kLine}, 8, text::kSampleCostsNote});
  y += kLine;
  for (const std::string& line : report.summary) first.texts.push_back({{kMargin, y += kLine}, 10, line});
  y += 2 * kLine;
  first.texts.push_back({{kMargin, y}, 12, text::kPdfChart, true});
  if (report.schedule) Chart(first, *report.schedule, report.principal, {kMargin, y + 10}, {width - 2 * kMargin, 200});
  document.pages.push_back(std::move(first));

  if (!report.schedule) return document;
  // The month table: columns right-aligned at these ends, as many rows as a page holds.
  constexpr float kEnds[] = {50, 88, 118, 192, 266, 340, 414, 488, 562};
  const float top = kMargin + 20, rowHeight = 11;
  // For a height of 842 this is (842 - 60 - 40) / 11 = 67, less one, so 66 rows, and 480 months
  // take 8 pages. It must stay at least 1, because the loop below advances by it.
  const int perPage = static_cast<int>((height - top - kMargin) / rowHeight) - 1;
  const std::vector<MonthRow>& rows = report.schedule->rows;
  for (size_t from = 0; from < rows.size(); from += static_cast<size_t>(perPage)) {
    PrintedPage page;
    for (int c = 0; c < 9; ++c) page.texts.push_back({{kEnds[c], top}, 8, text::kPdfColumns[c], true, true});
    page.lines.push_back({{{kMargin, top + 3}, {right, top + 3}}, 0.5f, kRule});
    float rowY = top;
    for (size_t i = from; i < std::min(rows.size(), from + static_cast<size_t>(perPage)); ++i) {
      const MonthRow& row = rows[i];
      const std::string cells[] = {std::to_string(row.month), MonthNumberText(MonthOf(report.start, row.month)),
                                   Plain(row.ratePercent), Money(row.balanceBefore), Money(row.principal),
                                   Money(row.interest), Money(row.instalment), Money(row.extra),
                                   Money(row.balanceAfter)};
      rowY += rowHeight;
      for (int c = 0; c < 9; ++c) page.texts.push_back({{kEnds[c], rowY}, 7, cells[c], false, true});
    }
    document.pages.push_back(std::move(page));
  }
  return document;
}

}  // namespace orv

// The chosen scenario's schedule as files to take to the bank: CSV for a spreadsheet (a header, then
// one row a month of plain numbers) and a printed document (the inputs, the costs, the chart and the
// month table) for PDF.
#pragma once

#include <string>
#include <vector>

#include "planner/loan_costs.h"
#include "planner/loan_schedule.h"
#include "platform/clock.h"
#include "platform/printed_document.h"

namespace orv {

// The calendar month of loan month `month` (1 on) when month 1 is `start`'s month.
LocalDateTime MonthOf(const LocalDateTime& start, int32_t month);
// "2027-02" and "Feb 2027".
std::string MonthNumberText(const LocalDateTime& month);
std::string MonthNameText(const LocalDateTime& month);

std::string ScheduleCsv(const LoanSchedule& schedule, const LocalDateTime& start);

// Each year's principal (extra payments included), interest and balance at its end.
struct YearBar {
  Decimal principal, interest, balanceAfter;
};
std::vector<YearBar> YearBars(const LoanSchedule& schedule);

struct ScheduleReport {
  std::string heading;                 // which scenario
  std::vector<std::string> inputs;     // one line each
  std::vector<CostLine> costs;         // the down payment first
  Decimal cashAtSigning;
  std::vector<std::string> summary;    // totals, one line each
  const LoanSchedule* schedule = nullptr;
  Decimal principal;
  LocalDateTime start;
};
PrintedDocument ScheduleDocument(const ScheduleReport& report);

}  // namespace orv

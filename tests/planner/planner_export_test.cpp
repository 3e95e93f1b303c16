/*
 * Checks that a loan schedule comes through export intact, as CSV text and as a PDF. Both tests
 * use the same loan, with a change of rate after month 36 and one extra payment in month 24. The
 * CSV is parsed again and its columns are added up against the schedule; the PDF is laid out,
 * written to a temporary file and opened by a separate reader, which must find the same number of
 * pages.
 */
#include "planner/planner_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/linux/cairo_document.h"
#include "backends/linux/poppler_pdf.h"

namespace orv {
namespace {

LoanSchedule FixedThenFloating() {
  LoanTerms terms{.scheme = LoanScheme::Annuity, .principal = Decimal(800000000), .months = 240,
                  .tiers = {{36, *Decimal::Parse("3.75")}, {204, Decimal(11)}}};
  terms.extras.push_back({24, Decimal(50000000), false});
  LoanSchedule schedule;
  EXPECT_EQ(ComputeSchedule(terms, schedule), DecimalError::None);
  return schedule;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  // Knows nothing of quotes and drops an empty cell after a final comma, so it suits only rows of
  // plain, filled cells.
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  return cells;
}

TEST(ScheduleExport, CsvReadsBackAsTheSchedule) {
  const LoanSchedule schedule = FixedThenFloating();
  std::stringstream csv(ScheduleCsv(schedule, {.year = 2027, .month = 11}));
  std::string line;
  std::getline(csv, line);
  // getline stops at the LF, so the CR is cut off by hand.
  ASSERT_EQ(Split(line.substr(0, line.size() - 1)).size(), 9u);
  long long principal = 0, interest = 0, paid = 0;
  int rows = 0;
  std::vector<std::string> last;
  std::string firstDate;
  while (std::getline(csv, line)) {
    last = Split(line.substr(0, line.size() - 1));  // rows end in CR LF
    ASSERT_EQ(last.size(), 9u) << line;
    // Cell 4 is the regular principal and cell 7 the extra payment; the extra also counts as paid,
    // next to the instalment in cell 6.
    principal += std::stoll(last[4]) + std::stoll(last[7]);
    interest += std::stoll(last[5]);
    paid += std::stoll(last[6]) + std::stoll(last[7]);
    if (rows++ == 0) firstDate = last[1];
  }
  EXPECT_EQ(rows, schedule.Months());
  EXPECT_EQ(principal, 800000000);
  EXPECT_EQ(principal + interest, paid);
  EXPECT_EQ(std::to_string(paid), schedule.totalPaid.ToString());
  EXPECT_EQ(last[8], "0");
  EXPECT_EQ(firstDate, "2027-11");
  // Month 1 is the start itself, so month 3 from November falls in January of the next year.
  EXPECT_EQ(MonthNameText(MonthOf({.year = 2027, .month = 11}, 3)), "Jan 2028");
}

TEST(ScheduleExport, PdfOpensWithTheFirstPageAndTheMonthTable) {
  const LoanSchedule schedule = FixedThenFloating();
  // The report only points at the schedule, which has to outlive it.
  ScheduleReport report{.heading = "Scenario 1", .inputs = {"Price: Rp. 1.000.000.000"},
                        .costs = {{"Down payment", Decimal(200000000)}}, .cashAtSigning = Decimal(200000000),
                        .summary = {"Total paid"}, .schedule = &schedule, .principal = Decimal(800000000),
                        .start = {.year = 2027, .month = 11}};
  const PrintedDocument document = ScheduleDocument(report);
  CairoDocumentWriter writer;
  std::string error;
  auto bytes = writer.WritePdf(document, &error);
  ASSERT_TRUE(bytes) << error;
  const std::string path = (std::filesystem::temp_directory_path() / "planner_export_test.pdf").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), bytes->size());

  PopplerPdfRenderer renderer;
  auto opened = renderer.Open(path, &error);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(opened->PageCount(), static_cast<int>(document.pages.size()));
  // The first page, then the months in pages of the same number of rows.
  const int perPage = static_cast<int>(document.pages[1].texts.size() / 9) - 1;
  // Adding perPage - 1 rounds up, so a part-filled last page counts: 50 months at 40 a page take
  // 2.
  EXPECT_EQ(opened->PageCount(), 1 + (schedule.Months() + perPage - 1) / perPage);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace orv

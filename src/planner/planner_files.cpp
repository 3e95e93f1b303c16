// The charted scenario's schedule saved as CSV or PDF in the documents folder and handed to the
// system's document opener, which shares or shows it.
#include <variant>

#include "calculator/calculator_scheme.h"
#include "planner/loan_planner.h"
#include "planner/planner_export.h"
#include "planner/planner_texts.h"
#include "platform/device.h"
#include "platform/printed_document.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/opener.h"

namespace orv {
namespace {

namespace text = planner_text;

// Begins with its own slash because it is appended directly to the private data folder.
constexpr const char* kDocumentsFolder = "/Documents";

std::string Money(const Decimal& amount) {
  std::string money;
  CalculatorScheme::MoneyText(amount, money);
  return money;
}

// Zero-padded from year down to second, as in 20270203_090507, so names of the same scenario sort
// by time.
std::string Stamp(const LocalDateTime& t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buffer;
}

}  // namespace

void LoanPlanner::ButtonExportCsv() { Export(false); }
void LoanPlanner::ButtonExportPdf() { Export(true); }

// Both formats share one path: build the name, make the folder, write, then report. `saved`
// carries the first failure down to the single check after the branches, so a folder that can't be
// made skips the writing as well.
void LoanPlanner::Export(bool pdf) {
  // Must come before plans_ is indexed, since no plan is there until one has been computed.
  if (plans_.empty()) return ShowNotification(text::kNothingToExport);
  const Plan& plan = plans_[chartPlan_];
  const std::string folder = GetDevice().PrivateDataDir() + kDocumentsFolder;
  // chartPlan_ indexes the computed plans, while planTabs_ gives the tab each came from, counted
  // from 0; the file name carries the tab's number counted from 1.
  const std::string name = "LoanSchedule_" + std::to_string(planTabs_[chartPlan_] + 1) + "_" +
                           Stamp(GetWallClock().Now()) + (pdf ? ".pdf" : ".csv");
  const std::string path = folder + "/" + name;
  FileSystem& files = GetFiles();
  Status saved = files.CreateDirectory(folder);
  if (saved.Ok() && !pdf) {
    saved = files.WriteText(path, ScheduleCsv(plan.schedule, start_));
  } else if (saved.Ok()) {
    const LoanTerms& terms = plan.scenario.terms;
    // The report points at the plan's own schedule, so plans_ must not change until
    // ScheduleDocument has returned.
    ScheduleReport report{.heading = ScenarioName(chartPlan_), .cashAtSigning = plan.costs.cashAtSigning,
                          .schedule = &plan.schedule, .principal = terms.principal, .start = start_};
    // The price isn't kept in the scenario. Adding the down payment back to the principal restores
    // it exactly, because ReadScenario got the principal by subtracting that same rounded down
    // payment.
    report.inputs = {std::string(text::kPriceShown) + ": " + Money(*(terms.principal + plan.scenario.downPayment)),
                     std::string(text::kDownPaymentShown) + ": " + plan.scenario.downPaymentPercent.ToString() + " %",
                     std::string(text::kLoan) + ": " + Money(terms.principal),
                     std::string(text::kTermShown) + ": " + std::to_string(terms.months / 12) + text::kYears,
                     std::string(text::kScheme) + ": " + (terms.scheme == LoanScheme::Annuity ? text::kAnnuity : text::kEffective),
                     std::string(text::kStartShown) + ": " + MonthNameText(start_)};
    // Turns tier lengths into month ranges. Tiers of 36 and 24 months and a last one in a
    // 240-month loan print as 1-36, 37-60 and 61-240; the last range ends at the term whatever its
    // own length says.
    int32_t from = 1;
    for (size_t i = 0; i < terms.tiers.size(); ++i) {
      const int32_t to = i + 1 == terms.tiers.size() ? terms.months : from + terms.tiers[i].months - 1;
      report.inputs.push_back(std::string(text::kRates) + " " + std::to_string(from) + "-" + std::to_string(to) + ": " +
                              terms.tiers[i].ratePercent.ToString() + " %");
      from = to + 1;
    }
    for (const ExtraPayment& extra : terms.extras)
      report.inputs.push_back(std::string(text::kExtraShown) + ": " + Money(extra.amount) +
                              (extra.yearly ? text::kYearly : text::kOnce) + std::to_string(extra.month) +
                              (terms.extraMode == ExtraMode::ReduceInstalment ? text::kLowerInstalment : text::kShorterTerm));
    // The down payment goes in ahead of the other lines, the order ScheduleReport asks for.
    report.costs.push_back({text::kDownPaymentCost, plan.costs.downPayment});
    report.costs.insert(report.costs.end(), plan.costs.lines.begin(), plan.costs.lines.end());
    report.summary = {std::string(text::kFirstInstalment) + ": " + Money(plan.schedule.firstInstalment),
                      std::string(text::kHighestInstalment) + ": " + Money(plan.schedule.highestInstalment),
                      std::string(text::kTotalInterest) + ": " + Money(plan.schedule.totalInterest),
                      std::string(text::kTotalPaid) + ": " + Money(plan.schedule.totalPaid)};
    std::string why;
    std::optional<std::vector<unsigned char>> bytes = GetDocumentWriter().WritePdf(ScheduleDocument(report), &why);
    // Without bytes nothing is written, and the writer's reason becomes the failure that is logged
    // below.
    saved = bytes ? files.WriteAllBytes(path, *bytes) : Status::Failure(why);
  }
  if (!saved.Ok()) {
    // The log gets the path and the cause; the user sees only the short notice.
    Log("Planner: " + path + " not saved: " + saved.Error());
    return ShowNotification(text::kNotSaved);
  }
  // Set only once the file is written, so a failed export leaves the previous path in place.
  pathLastExport = path;
  Log("Planner: saved " + path);
  StartTask(*this, Share(path, name, pdf ? "application/pdf" : "text/csv"));
}

// The strings are taken by value because the coroutine outlives Export: its frame must own them
// after the co_await suspends. The file is already saved by now, so a refusal by the system
// changes only the notice, not the file or pathLastExport.
Task LoanPlanner::Share(std::string path, std::string name, std::string mimeType) {
  OpenRequest request = GetDocumentOpener().OpenDocument(path, mimeType);
  co_await request;
  if (request.Outcome() != OpenOutcome::Opened) {
    Log("Planner: the system did not take " + path + ": " + request.Error());
    ShowNotification(text::kNotShared);
    co_return;
  }
  ShowNotification(text::kSaved + name);
}

}  // namespace orv

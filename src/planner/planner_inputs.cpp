/*
 * Reads the typed texts into PlannerInputs, or stops at the first wrong field and returns a
 * sentence about it. The price comes first because each scenario derives its down payment and
 * principal from it; the scenarios follow, then the optional affordability fields. The small
 * readers return a Refusal that is empty on success, and each caller passes a filled one straight
 * up, so a refused reading never yields partial inputs. Amounts and years follow the regional
 * number format, percentages do not.
 */
#include "planner/planner_inputs.h"

#include <algorithm>
#include <optional>

#include "planner/planner_texts.h"

namespace orv {
namespace {

namespace text = planner_text;

// The first refusal ends the reading: each step returns it and the caller passes it on.
using Refusal = std::optional<std::string>;

std::string Say(const std::string& field, const char* why) { return field + " " + why; }

// Blank or space-only text is reported as missing before parsing. `out` is written only on
// success, and a parse error other than a bad format is reported as too large.
Refusal ReadNumber(const std::string& typed, const std::string& field, const NumberFormat& format, Decimal& out) {
  if (typed.find_first_not_of(" ") == std::string::npos) return Say(field, text::kMissing);
  DecimalResult value = Decimal::Parse(typed, format);
  if (!value) return Say(field, value.Error() == DecimalError::BadFormat ? text::kNotANumber : text::kTooLargeToCompute);
  out = *value;
  return std::nullopt;
}

// Buyers type "3,75" and "3.75" alike for a rate; neither is ever a thousands group.
Refusal ReadPercent(std::string typed, const std::string& field, Decimal& out) {
  // The text is a by-value copy, so the caller's string keeps its comma.
  std::replace(typed.begin(), typed.end(), ',', '.');
  return ReadNumber(typed, field, NumberFormat{}, out);
}

bool Within(Decimal value, Decimal low, Decimal high) { return value >= low && value <= high; }

// Years as whole months: 1.5 years is 18 months, 1.05 years is refused.
Refusal ReadYears(const std::string& typed, const std::string& field, const NumberFormat& format, int low,
                  int high, const char* range, int32_t& months) {
  Decimal years;
  if (Refusal r = ReadNumber(typed, field, format, years)) return r;
  if (!Within(years, low, high)) return Say(field, range);
  // The range check above bounds this to 480 months, so the cast below fits. 0.75 years gives 9
  // months, while 0.33 gives 3.96 and is refused.
  Decimal exact = *(years * 12);
  if (exact.Round() != exact) return Say(field, text::kWholeMonths);
  months = static_cast<int32_t>(*exact.Round().AsInt64());
  return std::nullopt;
}

bool Empty(const std::string& typed) { return typed.find_first_not_of(" ") == std::string::npos; }

// Expects a price already rounded to whole rupiah. On a refusal `out` may be half filled, and the
// caller drops it.
Refusal ReadScenario(const ScenarioTexts& in, Decimal price, const std::string& prefix, const NumberFormat& regional,
                     Scenario& out) {
  out = {};
  out.terms.scheme = in.scheme;
  if (Refusal r = ReadPercent(in.downPayment, prefix + text::kDownPayment, out.downPaymentPercent)) return r;
  if (!Within(out.downPaymentPercent, 0, 100)) return Say(prefix + text::kDownPayment, text::kPercentRange);
  if (Refusal r = ReadYears(in.termYears, prefix + text::kTerm, regional, 1, 40, text::kTermRange, out.terms.months))
    return r;

  // The highest filled rate decides how many periods are read. With rates 1 and 3 filled and 2
  // blank, the loop below still visits period 2 and refuses its empty rate rather than skipping
  // it.
  int lastInUse = -1;
  for (int i = 0; i < LoanTerms::kMaxTiers; ++i)
    if (!Empty(in.periodRates[i])) lastInUse = i;
  if (lastInUse < 0) return Say(prefix + text::kPeriodRate + " 1", text::kMissing);
  int32_t used = 0;
  for (int i = 0; i <= lastInUse; ++i) {
    const std::string number = " " + std::to_string(i + 1);
    RateTier tier;
    if (Refusal r = ReadPercent(in.periodRates[i], prefix + text::kPeriodRate + number, tier.ratePercent)) return r;
    if (!Within(tier.ratePercent, 0, 30)) return Say(prefix + text::kPeriodRate + number, text::kRateRange);
    // Only periods before the last need a length; whatever is typed as years for the last one is
    // not read.
    if (i < lastInUse) {
      if (Refusal r = ReadYears(in.periodYears[i], prefix + text::kPeriodYears + number, regional, 0, 40,
                                text::kTermRange, tier.months))
        return r;
      // ReadYears is given 0 as its lower limit so that a zero length gets this clearer refusal.
      if (tier.months == 0) return Say(prefix + text::kPeriodYears + number, text::kAtLeastOneMonth);
      used += tier.months;
      // Equality is refused too, because the last period needs at least one month: in a 60-month
      // term, 36 + 24 is refused and 36 + 23 leaves one month.
      if (used >= out.terms.months) return Say(prefix + text::kPeriodYears + number, text::kPeriodsTooLong);
    } else {
      // The remainder makes the tiers add up to the term: 240 months less 36 and 24 leaves 180.
      tier.months = out.terms.months - used;
    }
    out.terms.tiers.push_back(tier);
  }

  // The result is checked once after both operations. The message stands without a field name, as
  // no single field is to blame.
  DecimalResult downPayment = ((price * out.downPaymentPercent) / 100);
  if (!downPayment) return text::kTooLargeToCompute;
  // Rounding the down payment before subtracting keeps both parts whole and their sum equal to the
  // price: 20 % of 333333333 is 66666666.6, so 66666667 down and a loan of 266666666.
  out.downPayment = downPayment->Round();
  out.terms.principal = *(price - out.downPayment);

  // A blank amount means no extra payment, and the month text is then ignored. A typed 0 does add
  // an entry.
  if (!Empty(in.extraAmount)) {
    ExtraPayment extra{.yearly = in.extraYearly};
    if (Refusal r = ReadNumber(in.extraAmount, prefix + text::kExtraAmount, regional, extra.amount)) return r;
    if (extra.amount < Decimal(0)) return Say(prefix + text::kExtraAmount, text::kNotNegative);
    extra.amount = extra.amount.Round();
    Decimal month;
    if (Refusal r = ReadNumber(in.extraMonth, prefix + text::kExtraMonth, regional, month)) return r;
    // The month must be whole and within the term, so the conversion below can't cut off a
    // fraction or overflow.
    if (!Within(month, 1, out.terms.months) || month.Round() != month) return Say(prefix + text::kExtraMonth, text::kMonthRange);
    extra.month = static_cast<int32_t>(*month.AsInt64());
    out.terms.extras.push_back(extra);
    out.terms.extraMode = in.extraMode;
  }
  return std::nullopt;
}

}  // namespace

std::variant<PlannerInputs, std::string> ReadPlannerInputs(const PlannerTexts& texts, const NumberFormat& regional) {
  PlannerInputs inputs;
  if (Refusal r = ReadNumber(texts.price, text::kPrice, regional, inputs.price)) return *r;
  if (inputs.price <= Decimal(0) || inputs.price > Decimal(1000000000000000)) return Say(text::kPrice, text::kPriceRange);
  // Done before the scenarios are read, since a whole price is what makes each principal whole.
  inputs.price = inputs.price.Round();

  // Scenarios beyond the fourth are ignored, not refused.
  const size_t count = std::min<size_t>(texts.scenarios.size(), PlannerInputs::kMaxScenarios);
  for (size_t i = 0; i < count; ++i) {
    // Refusals name the scenario only when there are several to tell apart.
    const std::string prefix = count > 1 ? std::string(text::kScenario) + " " + std::to_string(i + 1) + ": " : "";
    Scenario scenario;
    if (Refusal r = ReadScenario(texts.scenarios[i], inputs.price, prefix, regional, scenario)) return *r;
    inputs.scenarios.push_back(std::move(scenario));
  }

  if (!Empty(texts.income)) {
    // Set by any typed text, so an income of 0 still counts as given.
    inputs.hasIncome = true;
    if (Refusal r = ReadNumber(texts.income, text::kIncome, regional, inputs.income)) return *r;
    if (inputs.income < Decimal(0)) return Say(text::kIncome, text::kNotNegative);
  }
  if (!Empty(texts.otherInstalments)) {
    if (Refusal r = ReadNumber(texts.otherInstalments, text::kOtherInstalments, regional, inputs.otherInstalments))
      return *r;
    if (inputs.otherInstalments < Decimal(0)) return Say(text::kOtherInstalments, text::kNotNegative);
  }
  // A blank ratio keeps the default already in `inputs`.
  if (!Empty(texts.ratio)) {
    if (Refusal r = ReadPercent(texts.ratio, text::kRatio, inputs.ratioPercent)) return *r;
    // Within includes both ends, so 0 has to be excluded separately.
    if (!Within(inputs.ratioPercent, 0, 100) || inputs.ratioPercent.IsZero()) return Say(text::kRatio, text::kRatioRange);
  }
  return inputs;
}

}  // namespace orv

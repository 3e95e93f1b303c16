/*
 * Turns the texts of the authored cost list into Decimal cost items, in list order, and stops with
 * a message at the first entry it cannot take.
 */
#include "planner/loan_cost_settings.h"

namespace orv {

ORV_REGISTER_COMPONENT(LoanCostSettings);

std::variant<std::vector<CostItem>, std::string> LoanCostSettings::Items() const {
  std::vector<CostItem> items;
  for (size_t i = 0; i < listCost.size(); ++i) {
    const Cost& cost = listCost[i];
    const std::string entry = "Cost settings: listCost[" + std::to_string(i) + "] (" + cost.name + ")";
    CostItem item{.name = cost.name, .basis = cost.basis};
    DecimalResult value = Decimal::Parse(cost.value);
    // Zero passes. A text that does not parse or a negative number ends the reading, and the items
    // gathered so far are dropped.
    if (!value || *value < Decimal(0)) return entry + ": value \"" + cost.value + "\" is not an amount or percentage";
    item.value = *value;
    if (!cost.taxFree.empty()) {
      DecimalResult taxFree = Decimal::Parse(cost.taxFree);
      if (!taxFree || *taxFree < Decimal(0)) return entry + ": taxFree \"" + cost.taxFree + "\" is not an amount";
      item.taxFree = *taxFree;
    }
    items.push_back(item);
  }
  return items;
}

}  // namespace orv

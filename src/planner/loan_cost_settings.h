// LoanCostSettings: the development's costs at signing, authored in its own scene file so that a sales
// office changes fees and taxes without touching the planner. Amounts and percentages are written as
// text ("0.75", "80000000"): the planner reads them as Decimal, exactly.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "planner/loan_costs.h"
#include "platform/scene.h"

namespace orv {

class LoanCostSettings : public Component {
  ORV_COMPONENT(LoanCostSettings)

 public:
  struct Cost {
    std::string name;
    CostBasis basis = CostBasis::Amount;
    std::string value;    // rupiah, or percent
    std::string taxFree;  // empty for none
    template <class V> void Reflect(V& v) {
      v.Field("name", name);
      v.Field("basis", basis);
      v.Field("value", value);
      v.Field("taxFree", taxFree);
    }
  };

  template <class V> void Reflect(V& v) {
    v.Field("note", note);
    v.Field("listCost", listCost);
  }

  // Shown under the costs: what the figures are.
  std::string note;
  std::vector<Cost> listCost;

  // The costs, or what is wrong with the first bad entry, named by its place and name.
  std::variant<std::vector<CostItem>, std::string> Items() const;
};

}  // namespace orv

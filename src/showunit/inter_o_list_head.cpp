/*
 * On activation, reveals button 0 of unit 0 in the manager's current tower, and does nothing when
 * the manager, tower, unit or button is missing.
 */
#include "showunit/inter_o_list_head.h"
#include "showunit/inter_o_manager.h"

namespace orv {

ORV_REGISTER_COMPONENT(InterOListHead);

void InterOListHead::OnCreate() { interOmanager = FindController<InterOManager>(); }

void InterOListHead::OnActivated() {
  // Tries again in case OnCreate found no manager.
  if (!interOmanager) interOmanager = FindController<InterOManager>();
  if (!interOmanager) return;
  InterOManager& m = *interOmanager;
  if (m.targetNoInterO < 0 || size_t(m.targetNoInterO) >= m.listInterO.size()) return;
  auto& units = m.listInterO[size_t(m.targetNoInterO)].listShowUnit;
  if (units.empty() || units[0].buttonShowUnit.empty() || !units[0].buttonShowUnit[0].btnDownload) return;
  units[0].buttonShowUnit[0].btnDownload->GetObject().SetActive(true);
}

}  // namespace orv

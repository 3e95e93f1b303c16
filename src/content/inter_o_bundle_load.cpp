// Loading a show-unit package into its catalogue entry. Packages come from the network, so the
// whole package is checked (counts, placement, model structure, day/night materials, panel) before
// anything is created: a load either builds everything or nothing, and never allocates by a
// count the package states.
#include <algorithm>
#include <vector>

#include "content/inter_o_dlc_manager.h"
#include "content/package_storage.h"
#include "platform/content_package.h"
#include "platform/log.h"
#include "platform/package_entry_names.h"
#include "showunit/inter_o_active_on_screen.h"
#include "showunit/inter_o_manager.h"

namespace orv {
namespace {

// Packages are data written once for every device: "." is their decimal point in every region.
const NumberFormat kPackageNumbers{};

struct DayNightMaterial {
  std::shared_ptr<Material> material;
  std::shared_ptr<Texture> day;
  std::shared_ptr<Texture> night;
};

// What a package holds for one show unit, taken and checked.
struct ShowUnitPackage {
  Ref<Template> model;
  Ref<Template> panel;
  Ref<Template> ar;
  std::optional<int32_t> dayNightCount;
  std::optional<std::array<Vec3, 6>> placement;
  std::optional<int32_t> floorCount;
  std::shared_ptr<AnimatorController> animator;
  std::vector<DayNightMaterial> materials;
};

// The floor levels that the level walk visits: level 0 below the model node, then each level's
// child 0, staying on the last floor once `sumAnimation` levels are reached. Empty when a visited
// level lacks its next level, information object or mirror floor.
std::vector<Transform*> WalkLevels(Transform& modelNode, size_t count, int32_t sumAnimation, std::string* problem) {
  std::vector<Transform*> levels;
  if (count == 0) return levels;
  if (modelNode.ChildCount() < 1 || modelNode.GetChild(0).ChildCount() < 1) {
    *problem = "the model node has no floor level 0 (child 0 of its child 0)";
    return {};
  }
  Transform* level = &modelNode.GetChild(0).GetChild(0);
  for (size_t i = 0; i < count; ++i) {
    if (level->ChildCount() < 3) {
      *problem = "floor level " + std::to_string(i) + " has no information object and mirror floor (children 1, 2)";
      return {};
    }
    levels.push_back(level);
    if (int64_t(i) != int64_t(sumAnimation) - 1 && i + 1 < count) level = &level->GetChild(0);
  }
  return levels;
}

std::optional<int32_t> Count(const std::optional<std::string>& text, const std::string& what, std::string* problem) {
  if (!text) return std::nullopt;
  auto count = InterODlcManager::ParseCount(*text, kPackageNumbers);
  if (!count || *count < 0 || *count > InterODlcManager::kMaxPackageCount) {
    *problem = what + " \"" + text->substr(0, 40) + "\" is not a count from 0 to " +
               std::to_string(InterODlcManager::kMaxPackageCount);
    return std::nullopt;
  }
  return count;
}

// A panel needs its rectangle (the slide distance), its fade group and a bottom marker as its
// second child.
bool IsInformationPanel(const Object& panel) {
  const Transform& t = panel.GetTransform();
  return panel.GetPanelRect() && panel.GetComponent<PanelGroup>() && t.ChildCount() >= 2 &&
         t.GetChild(1).GetObject().GetPanelRect();
}

// Takes the entries and checks them against the catalogue entry as it is now (after a deletion it
// keeps its materials and mirror floors, which a package without those entries reuses).
std::string TakeAndCheck(ContentPackage& package, const std::string& n, const InterOManager::ListShowUnit& entry,
                         ShowUnitPackage& out) {
  std::string problem;
  out.model = package.TakeTemplate(ShowUnitModelEntry(n));
  out.panel = package.TakeTemplate(ShowUnitPanelEntry(n));
  out.ar = package.TakeTemplate(ShowUnitArEntry(n));
  auto dayNight = package.TakeText(ShowUnitDayNightCountEntry(n));
  auto placement = package.TakeText(ShowUnitPlacementEntry(n));
  auto floors = package.TakeText(ShowUnitFloorCountEntry(n));
  out.animator = package.TakeAnimator(ShowUnitAnimatorEntry(n));
  if (!out.model) return "no model entry " + n;

  out.dayNightCount = Count(dayNight, "the day/night count", &problem);
  if (!problem.empty()) return problem;
  out.floorCount = Count(floors, "the floor count", &problem);
  if (!problem.empty()) return problem;
  if (placement) {
    out.placement = InterODlcManager::ParsePlacement(*placement, kPackageNumbers);
    if (!out.placement) return "the placement \"" + placement->substr(0, 80) + "\" does not parse";
  }

  Transform* modelNode = InterOManager::ModelNode(out.model->Root());
  if (!modelNode) return "the model has no model node (child 0 of child 0 of its root)";
  int32_t sumAnimation = out.floorCount.value_or(entry.SumAnimation);
  // Walking the longer of the two arrays checks the shorter walk too.
  size_t walk = 0;
  if (out.floorCount)
    walk = size_t(*out.floorCount);
  else
    walk = std::max(entry.hasTargetObjMirror ? entry.targetObjMirror.size() : 0,
                    entry.hasTargetObjInfo ? entry.targetObjInfo.size() : 0);
  WalkLevels(*modelNode, walk, sumAnimation, &problem);
  if (!problem.empty()) return problem;
  if (out.panel && !IsInformationPanel(out.panel->Root()))
    return "the information panel needs a rectangle, a panel group and at least two children";

  size_t materials = out.dayNightCount ? size_t(*out.dayNightCount) : entry.listMatDayNight.size();
  for (size_t i = 0; i < materials; ++i) {
    std::string name = ShowUnitMaterialEntry(n, i);
    DayNightMaterial m{package.TakeMaterial(name), package.TakeTexture(ShowUnitMaterialTextureEntry(n, i, 1)),
                       package.TakeTexture(ShowUnitMaterialTextureEntry(n, i, 2))};
    if (!m.material) return "no material entry " + name;
    out.materials.push_back(std::move(m));
  }
  return {};
}

}  // namespace

// A package that does not load is of no use on the device: it goes, and the show unit is offered
// for download again.
void InterODlcManager::DropBrokenPackage(const std::string& path, int32_t noIntero, int32_t noShowUnit,
                                         const std::string& problem) {
  Log("Content: Failed Load Bundle Obje " + path + ": " + problem);
  GetContentPackages().ClearCache();
  RemovePackageFiles(path);
  interOManager->UpdateButtonInterO(noIntero, noShowUnit, 0.5f, true, false, false);
  if (Ref<Object> marker = interOManager->ShowUnit(noIntero, noShowUnit).bundleShowUnit.ObjARTextNeedDownload)
    marker->SetActive(true);
}

Task InterODlcManager::LoadBundleObj(std::string path, std::string bundlename, int32_t noIntero, int32_t noShowUnit) {
  std::shared_ptr<ContentPackage> package;
  if (std::string problem = BuildFromPackage(path, bundlename, noIntero, noShowUnit, package); !problem.empty()) {
    DropBrokenPackage(path, noIntero, noShowUnit, problem);
    co_return;
  }
  co_await FinishLoad(std::move(package), noIntero, noShowUnit);
}

std::string InterODlcManager::BuildFromPackage(const std::string& path, const std::string& bundlename,
                                               int32_t noIntero, int32_t noShowUnit,
                                               std::shared_ptr<ContentPackage>& package) {
  PackageOpenResult opened = GetContentPackages().Open(path);
  if (!opened.package) return opened.error;
  ShowUnitPackage taken;
  std::string problem = TakeAndCheck(*opened.package, bundlename, interOManager->ShowUnit(noIntero, noShowUnit), taken);
  if (!problem.empty()) {
    opened.package->Close();
    return problem;
  }
  package = opened.package;

  auto& entry = interOManager->ShowUnit(noIntero, noShowUnit);
  auto& tower = interOManager->listInterO[size_t(noIntero)];
  // A new model and panel wait hidden until a view shows them.
  Object& model = MakeInstance(*taken.model, tower.transListObjectNonAr.get(), noShowUnit);
  model.SetActive(false);
  entry.targetObjShowUnit = model;
  if (taken.panel) {
    Object& panel = MakeInstance(*taken.panel, tower.transListPanelInfo.get(), noShowUnit);
    panel.SetActive(false);
    entry.targetObjPanelInfo = panel;
  }
  if (taken.ar) MakeInstance(*taken.ar, interOManager->transListObjAr.get(), noShowUnit);
  if (taken.dayNightCount) entry.listMatDayNight.assign(size_t(*taken.dayNightCount), nullptr);
  if (interOManager->CheckDayNightSystem(noIntero, noShowUnit)) {
    for (size_t i = 0; i < entry.listMatDayNight.size(); ++i) {
      Log("Content: Set Day Night");
      DayNightMaterial& m = taken.materials[i];
      entry.listMatDayNight[i] = m.material;
      m.material->SetTexture("dayTexture", m.day);
      m.material->SetTexture("nightTexture", m.night);
      m.material->SetFloat("alphaCutoff", 0.5f);
      m.material->SetFloat("nightBlend", 0);
    }
  }
  if (taken.placement) {
    const auto& v = *taken.placement;
    entry.posRotSizeObj = {v[0], v[1], v[2], v[3], v[4], v[5]};
  }
  if (taken.floorCount) {
    entry.SumAnimation = *taken.floorCount;
    entry.targetObjInfo.assign(size_t(*taken.floorCount), nullptr);
    entry.targetObjMirror.assign(size_t(*taken.floorCount), nullptr);
    entry.hasTargetObjInfo = entry.hasTargetObjMirror = true;
  }
  Transform& modelNode = *InterOManager::ModelNode(model);
  std::string unused;
  if (interOManager->CheckObjectMirror(noIntero, noShowUnit)) {
    auto levels = WalkLevels(modelNode, entry.targetObjMirror.size(), entry.SumAnimation, &unused);
    for (size_t i = 0; i < levels.size(); ++i) entry.targetObjMirror[i] = levels[i]->GetChild(2).GetObject();
  }
  if (taken.animator) {
    Animator* animator = modelNode.GetComponent<Animator>();
    if (!animator) animator = &modelNode.GetObject().AddComponent<Animator>();
    animator->controller = taken.animator;
    entry.animShowUnit = animator;
  }
  if (interOManager->CheckObjectInfo(noIntero, noShowUnit)) {
    auto levels = WalkLevels(modelNode, entry.targetObjInfo.size(), entry.SumAnimation, &unused);
    for (size_t i = 0; i < levels.size(); ++i) entry.targetObjInfo[i] = levels[i]->GetChild(1).GetObject();
  }

  interOManager->ApplyViewState(noIntero, noShowUnit);
  return {};
}

Task InterODlcManager::FinishLoad(std::shared_ptr<ContentPackage> package, int32_t noIntero, int32_t noShowUnit) {
  co_await Seconds(0.1);
  package->Close();
  co_await EndOfFrame();
  interOManager->UpdateButtonInterO(noIntero, noShowUnit, 1, false, true, false);
  Ref<Object> marker = interOManager->ShowUnit(noIntero, noShowUnit).bundleShowUnit.ObjARTextNeedDownload;
  if (marker) {
    marker->SetActive(false);
    Transform* content = marker->GetTransform().Parent();
    // Tracked already: the unit shows on its image and becomes the current one, as if found now.
    Transform* target = content && content->GetObject().ActiveInTree() ? content->Parent() : nullptr;
    if (auto* onScreen = target ? target->GetComponent<InterOActiveOnScreen>() : nullptr) onScreen->Show();
  }
  co_await NextFrame();
  co_await NextFrame();
}

}  // namespace orv

// The information panel: one press slides the current unit's panel up by its own height while it
// fades in and shows the unit's information markers; the next slides it back and hides them.
#include "showunit/inter_o_manager.h"

namespace orv {
namespace {

constexpr float kClosedEpsilon = 1e-10f;

// The pivot's height on the screen, from the rectangles as they are now (the layout pass that
// moves the Transforms comes later in the frame).
float PivotScreenY(const PanelRect& rect) {
  Rect r = rect.ScreenRect();
  return r.y + r.height * rect.pivot.y;
}

}  // namespace

bool InterOManager::PanelInfoOpen() const {
  Vec2 at = recttransPanelInfo->offset;
  return at.x * at.x + at.y * at.y >= kClosedEpsilon;
}

void InterOManager::ButtonInfo() {
  Vec2 at = recttransPanelInfo->offset;
  bool closed = !PanelInfoOpen();
  btnInfo->interactable = false;
  ListShowUnit& unit = CurrentShowUnit();
  for (auto& marker : unit.targetObjInfo)
    if (marker) marker->SetActive(closed);
  Object* panel = unit.targetObjPanelInfo.get();
  TargetCanvasGroupInfo = panel ? panel->GetComponent<PanelGroup>() : nullptr;
  imgIndicator->GetTransform().SetLocalAngles({0, 0, closed ? 0.f : 180.f});
  const Transform* node = panel ? &panel->GetTransform() : nullptr;
  TargetrectransPanelInfoCoverBottom =
      node && node->ChildCount() > 1 ? node->GetChild(1).GetObject().GetPanelRect() : nullptr;
  PanelRect* panelRect = panel ? panel->GetPanelRect() : nullptr;
  float height = panelRect ? panelRect->Size().y : 0;
  if (closed)
    currentMoving = StartTask(*this, MovingPanelInfo(kPanelInfoSeconds, at.y, height, TargetCanvasGroupInfo, 0, 1));
  else
    currentMoving = StartTask(*this, MovingPanelInfo(kPanelInfoSeconds, at.y, 0, TargetCanvasGroupInfo, 1, 0));
}

// The panel stays transparent while its bottom marker is not above the cover edge.
Task InterOManager::MovingPanelInfo(float time, float startpointy, float finalpointy, Ref<PanelGroup> canvasgroup,
                                    float startalpha, float endalpha) {
  float elapsed = 0;
  while (elapsed < time) {
    float t = elapsed / time;
    recttransPanelInfo->offset.y = startpointy + (finalpointy - startpointy) * t;
    float alpha = startalpha + (endalpha - startalpha) * t;
    bool uncovered = TargetrectransPanelInfoCoverBottom && rectransCover &&
                     PivotScreenY(*TargetrectransPanelInfoCoverBottom) > PivotScreenY(*rectransCover);
    if (canvasgroup) canvasgroup->alpha = uncovered ? alpha : 0;
    elapsed += DeltaTime();
    co_await EndOfFrame();
  }
  recttransPanelInfo->offset.y = finalpointy;
  if (canvasgroup) canvasgroup->alpha = endalpha;
  btnInfo->interactable = true;
  currentMoving = TaskHandle();
  co_await NextFrame();
}

}  // namespace orv

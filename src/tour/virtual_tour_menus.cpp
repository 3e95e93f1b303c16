// The tour menus of the tour controller: the layout menu's sliding tour list, the world menu that
// turns to face the viewer, its tour buttons that pop in one after another, and the pop-in itself.
#include "tour/virtual_tour_manager.h"

namespace orv {
namespace {

// The pivot's height on screen, which on a screen canvas is its world height, taken from the
// rectangle maths so that a position set in this frame counts before the next layout pass.
float PivotHeight(const PanelRect& rect) {
  Rect r = rect.ScreenRect();
  return r.y + rect.pivot.y * r.height;
}

}  // namespace

// Toggles the tour list. The button is locked here and unlocked by the slide task at its end, so a
// tap cannot start a second slide over a running one.
void VirtualTourManager::ButtonMenuListVirtualLayout() {
  btnLayoutMenuListVirtual->interactable = false;
  float current = rectransLayoutMenuListVirtual->offset.y;
  Transform& arrow = imgIndicatorLayoutMenuListVirtual->GetTransform();
  StopTask(currentMovingLayoutMenu);
  // An offset of 0 is the closed state; any other value counts as open, so a list stopped halfway
  // closes from where it stands.
  if (current != 0) {
    panelBackgroundMenuList->SetActive(false);
    arrow.SetAngles({0, 0, 0});
    currentMovingLayoutMenu = StartTask(*this, MovingPanelLayoutMenu(kListSlideSeconds, current, 0, 1, 0));
  } else {
    panelBackgroundMenuList->SetActive(true);
    arrow.SetAngles({0, 0, 180});
    float open = rectransLayoutMenuListVirtual->Size().y + kListOpenMargin;
    currentMovingLayoutMenu = StartTask(*this, MovingPanelLayoutMenu(kListSlideSeconds, current, open, 0, 1));
  }
}

Task VirtualTourManager::MovingPanelLayoutMenu(float time, float startPointy, float finalpointy, float startalpha,
                                               float finalalpha) {
  PanelRect& list = *rectransLayoutMenuListVirtual;
  double elapsed = 0;
  while (elapsed < time) {
    // Offset and alpha share this fraction: opening to 300 from 0, half the time gives offset 150
    // and alpha 0.5.
    float t = float(elapsed / time);
    float alpha = startalpha + (finalalpha - startalpha) * t;
    list.offset.y = startPointy + (finalpointy - startPointy) * t;
    // The list stays invisible until its end marker has risen above the cover, whatever alpha the
    // fade has reached.
    bool uncovered =
        PivotHeight(*rectransEndPostionLayoutMenuListVirtual) > PivotHeight(*rectransCoverLayoutMenuListVirtual);
    cvsGroupLayoutMenuListVirtual->alpha = uncovered ? alpha : 0;
    elapsed += DeltaTime();
    co_await EndOfFrame();
  }
  // The loop ends with the fraction still below 1, so the exact end is set here. Closing depends
  // on it, because the toggle tests the offset against 0.
  list.offset.y = finalpointy;
  btnLayoutMenuListVirtual->interactable = true;
  currentMovingLayoutMenu = TaskHandle();
  co_await NextFrame();
}

void VirtualTourManager::ButtonMenuVirtualEye() {
  StopGazeCoroutine();
  DisableListButtonVirtualWorld();
  // The menu is turned to the viewer while still hidden, so it does not appear at its old heading
  // first.
  SetPositionCanvasMenuVirtualMenu();
  panelWorldMenuVirtualEye->SetActive(true);
  PopIn(panelWorldMenuVirtualEye->GetTransform());
  btnWorldMenuVirtualEye->GetObject().SetActive(false);
}

void VirtualTourManager::ButtonCloseMenuVirtualEye() {
  StopGazeCoroutine();
  DisableListButtonVirtualWorld();
  panelWorldMenuVirtualEye->SetActive(false);
  btnWorldMenuVirtualEye->GetObject().SetActive(true);
}

void VirtualTourManager::ButtonMenuListVirtualWorld() {
  StopGazeCoroutine();
  // The first button's state stands for the whole list.
  if (btnFirstListVirtual->GetObject().Active())
    DisableListButtonVirtualWorld();
  else
    StartTask(*this, EnableListButtonVirtualWorld());
}

Task VirtualTourManager::EnableListButtonVirtualWorld() {
  for (size_t n = 0; n < listVirtualTour.size(); ++n) {
    Ref<Button> button = listVirtualTour[n].listButtonWorld.btnDownload;
    if (!button) continue;
    button->GetObject().SetActive(true);
    // Waiting for each pop-in makes the buttons appear in turn; tours without a world button are
    // skipped without a pause.
    co_await AnimVirtualScaling(Ref<Transform>(button->GetTransform()));
  }
}

void VirtualTourManager::DisableListButtonVirtualWorld() {
  for (VirtualTour& tour : listVirtualTour)
    if (tour.listButtonWorld.btnDownload) tour.listButtonWorld.btnDownload->GetObject().SetActive(false);
}

void VirtualTourManager::PopIn(Transform& target) { StartTask(*this, AnimVirtualScaling(Ref<Transform>(target))); }

Task VirtualTourManager::AnimVirtualScaling(Ref<Transform> targetpanel) {
  double elapsed = 0;
  while (elapsed < kPopInSeconds) {
    // Tested on every pass, because the target may have gone while the task waited for the next
    // frame.
    if (!targetpanel) co_return;
    // Scale runs from 0 to just under 1, so the full size is set after the loop.
    float s = float(elapsed / kPopInSeconds);
    targetpanel->SetLocalScale({s, s, 1});
    elapsed += DeltaTime();
    co_await EndOfFrame();
  }
  if (targetpanel) targetpanel->SetLocalScale({1, 1, 1});
  co_await NextFrame();
}

void VirtualTourManager::SetPositionCanvasMenuVirtualMenu() {
  Vec3 camera = cameraVirtualTour->GetTransform().Angles();
  // Roll is dropped so that a tilted head does not tilt the menu.
  Quat facing = Quat::Euler({camera.x, camera.y, 0});
  Transform& canvas = canvasWorldVirtual->GetTransform();
  // Turning the parent also carries the canvas around it; a canvas without a parent only turns in
  // place.
  if (Transform* parent = canvas.Parent()) parent->SetRotation(facing);
  canvas.SetRotation(facing);
}

}  // namespace orv

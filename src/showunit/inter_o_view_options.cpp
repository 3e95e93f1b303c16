// The view options of the shown unit: the day/night cross-fade, the floor steps with their zoom
// limits, and the mirror floor of the step shown.
#include <string>

#include "showunit/inter_o_manager.h"
#include "showunit/inter_o_moving_object.h"

namespace orv {
namespace {

// The button's sprite is the only record of the day/night state.
Image* DayNightImage(const Ref<Button>& button) { return button ? button->GetComponent<Image>() : nullptr; }

}  // namespace

void InterOManager::SetBackgrounds(float alpha) {
  for (Object* overlay : {objImageBackgroundAr.get(), objImageBackgroundNonAr.get()})
    if (auto* image = overlay ? overlay->GetComponent<Image>() : nullptr) image->color = {0, 0, 0, alpha};
}

void InterOManager::SetBlend(float blend) {
  for (auto& material : CurrentShowUnit().listMatDayNight)
    if (material) material->SetFloat("nightBlend", blend);
}

void InterOManager::ButtonDayNight() {
  // Stays locked until the transition ends or is reset, so a second press cannot start another
  // fade over this one.
  btnDayNight->interactable = false;
  Image* image = DayNightImage(btnDayNight);
  // Sprite 1 marks day. Any other sprite, or a button without an image, counts as night and fades
  // back to day.
  bool day = image && listSpriteDayNight.size() > 1 && image->sprite == listSpriteDayNight[1];
  if (day)
    dayNight_ = StartTask(*this, DayTransitionAR(kDayNightSeconds, 0, 1, 0, 0.5f));
  else
    dayNight_ = StartTask(*this, DayTransitionAR(kDayNightSeconds, 1, 0, 0.5f, 0));
}

// A reset stops this task; the current show unit is looked up afresh each frame.
Task InterOManager::DayTransitionAR(float time, float startBlend, float finishBlend, float startBg, float endBg) {
  float elapsed = 0;
  // The start blend doubles as the index of the closing sprite: a fade from 0 to 1 ends on sprite
  // 0 (night), one from 1 to 0 on sprite 1 (day).
  const size_t endSprite = size_t(startBlend);
  while (elapsed < time) {
    float t = elapsed / time;
    SetBlend(startBlend + (finishBlend - startBlend) * t);
    SetBackgrounds(startBg + (endBg - startBg) * t);
    elapsed += DeltaTime();
    co_await EndOfFrame();
  }
  // The loop ends without drawing t = 1, so the exact end values are set here; with a time of 0
  // this is the whole transition.
  SetBlend(finishBlend);
  SetBackgrounds(endBg);
  if (Image* image = DayNightImage(btnDayNight); image && endSprite < listSpriteDayNight.size())
    image->sprite = listSpriteDayNight[endSprite];
  btnDayNight->interactable = true;
  co_await NextFrame();
}

void InterOManager::ResetDayNight() {
  if (dayNight_) {
    // Stopped half way, it would leave the overlays part dark and the button locked.
    StopTask(dayNight_);
    btnDayNight->interactable = true;
    SetBackgrounds(0);
  }
  if (!CheckDayNightSystem(targetNoInterO, targetNoShowUnit)) return;
  // Hidden by the reset; StartNonAr shows it again afterwards if the unit has day/night materials,
  // while StartAr leaves it hidden.
  btnDayNight->GetObject().SetActive(false);
  if (Image* image = DayNightImage(btnDayNight); image && listSpriteDayNight.size() > 1)
    image->sprite = listSpriteDayNight[1];
  SetBlend(0);
  SetBackgrounds(0);
}

// Each press goes one floor step further and wraps to the whole unit. With SumAnimation 2 the
// steps run 0, 1, 2, 0 and fire AnimFloor1, AnimFloor2 and AnimFloorAll. All mirrors are hidden
// first, so that only the new step's mirror is left showing.
void InterOManager::ButtonFloor() {
  ResetMirrorFloor();
  ListShowUnit& unit = CurrentShowUnit();
  std::string trigger;
  if (targetFloor < unit.SumAnimation) {
    ++targetFloor;
    txtFloor->text = std::to_string(targetFloor);
    trigger = "AnimFloor" + std::to_string(targetFloor);
  } else {
    targetFloor = 0;
    txtFloor->text.clear();
    trigger = "AnimFloorAll";
  }
  if (unit.animShowUnit) unit.animShowUnit->SetTrigger(trigger);
  CheckFloor();
  ActiveMirrorFloor(targetFloor);
}

// Sets the upper zoom limit for the step: 1.5 for the whole of a unit with two steps, 1.25 for
// other whole units, 2 on steps 1 and 2, 1.5 on step 3. Later steps keep the limit already in
// force.
void InterOManager::CheckFloor() {
  ListShowUnit& unit = CurrentShowUnit();
  float& limit = movingObject->scaleMaxMultiplier;
  if (targetFloor == 0)
    limit = unit.SumAnimation == 2 ? 1.5f : 1.25f;
  else if (targetFloor <= 2)
    limit = 2;
  else if (targetFloor == 3)
    limit = 1.5f;
  Object* root = unit.targetObjShowUnit.get();
  // Only ever shrinks: a unit zoomed to 1.8 on step 2 drops to 1.5 on step 3, while one at 1.2
  // keeps its size.
  if (root && root->GetTransform().LocalScale().x > limit) root->GetTransform().SetLocalScale({limit, limit, limit});
}

void InterOManager::ResetFloor() {
  targetFloor = 0;
  txtFloor->text.clear();
  ListShowUnit& unit = CurrentShowUnit();
  // With no model in the scene the step and its label are still cleared, but the zoom limit stays
  // as it was.
  if (!unit.targetObjShowUnit) return;
  if (unit.animShowUnit) unit.animShowUnit->SetTrigger("AnimFloorReset");
  CheckFloor();
}

void InterOManager::ActiveMirrorFloor(int32_t floor) {
  if (floor == 0) return;
  auto& mirrors = CurrentShowUnit().targetObjMirror;
  // Floors count from 1 and mirrors from 0, so floor 2 shows mirrors[1]. A floor beyond the list,
  // or an empty entry, shows nothing.
  if (size_t(floor) <= mirrors.size() && mirrors[size_t(floor) - 1]) mirrors[size_t(floor) - 1]->SetActive(true);
}

void InterOManager::ApplyViewState(int32_t a, int32_t b) {
  ListShowUnit& unit = ShowUnit(a, b);
  const bool current = a == targetNoInterO && b == targetNoShowUnit;
  // Step 0 matches no i + 1, so the whole unit shows no mirror.
  for (size_t i = 0; i < unit.targetObjMirror.size(); ++i)
    if (unit.targetObjMirror[i]) unit.targetObjMirror[i]->SetActive(current && size_t(targetFloor) == i + 1);
  const bool markers = current && PanelInfoOpen();
  for (auto& marker : unit.targetObjInfo)
    if (marker) marker->SetActive(markers);
}

void InterOManager::ResetMirrorFloor() {
  for (auto& mirror : CurrentShowUnit().targetObjMirror)
    if (mirror) mirror->SetActive(false);
}

}  // namespace orv

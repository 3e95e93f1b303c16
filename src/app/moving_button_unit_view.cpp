/*
 * Slides and fades a button in a task that activation starts and deactivation stops.
 */
#include "app/moving_button_unit_view.h"

namespace orv {

ORV_REGISTER_COMPONENT(MovingButtonUnitView);

void MovingButtonUnitView::OnActivated() {
  thisButton->offset = beforeObject->offset;
  float y = thisButton->offset.y;
  // Two slides at once would both write the offset and alpha.
  StopTask(currentSlide_);
  currentSlide_ = StartTask(*this, movingPanel(kSlideSeconds, y, y - movingLenght, 0, 1));
}

// A hidden button does not go on sliding, nor open the rest of a list that was closed.
void MovingButtonUnitView::OnDeactivated() { StopTask(currentSlide_); }

Task MovingButtonUnitView::movingPanel(float time, float startpointy, float finalpointy, float startalpha,
                                       float finalalpha) {
  float elapsed = 0;
  while (elapsed < time) {
    float t = elapsed / time;
    thisButton->offset.y = startpointy + (finalpointy - startpointy) * t;
    cvsGroupButton->alpha = startalpha + (finalalpha - startalpha) * t;
    elapsed += DeltaTime();
    co_await EndOfFrame();
  }
  // The loop leaves before t reaches 1 (steps of 0.05 s give 0, 0.4 and 0.8), so the end is set
  // here, before the next button copies this offset.
  thisButton->offset.y = finalpointy;
  cvsGroupButton->alpha = finalalpha;
  if (nextObject) nextObject->GetObject().SetActive(true);
  co_await NextFrame();
}

}  // namespace orv

// One link of a list of buttons that drops open: each time the button becomes active it starts
// where the button before it stands, slides down while fading in, then activates the next
// button, which does the same. Attached when the scene is authored; no code calls it.
#pragma once

#include "platform/frame.h"
#include "platform/ui.h"

namespace orv {

class MovingButtonUnitView : public Component {
  ORV_COMPONENT(MovingButtonUnitView)

 public:
  static constexpr float kSlideSeconds = 0.125f;

  template <class V> void Reflect(V& v) {
    v.Field("cvsGroupButton", cvsGroupButton);
    v.Field("thisButton", thisButton);
    v.Field("beforeObject", beforeObject);
    v.Field("nextObject", nextObject);
    v.Field("movingLenght", movingLenght);
  }

  void OnActivated() override;
  void OnDeactivated() override;

  Ref<PanelGroup> cvsGroupButton;
  Ref<PanelRect> thisButton;
  Ref<PanelRect> beforeObject;
  Ref<PanelRect> nextObject;  // none ends the cascade
  float movingLenght = 0;

 private:
  Task movingPanel(float time, float startpointy, float finalpointy, float startalpha, float finalalpha);

  TaskHandle currentSlide_;
};

}  // namespace orv

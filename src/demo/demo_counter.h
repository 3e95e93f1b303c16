// The demo scene's one controller: a counter that a button raises and a frame task that shows
// a panel once the counter has stayed at its goal for a second. It exercises the whole loop:
// scene file, bindings, per-frame steps, a frame task with a timed wait, the log.
#pragma once

#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace orv {

class DemoCounter : public Component {
  ORV_COMPONENT(DemoCounter)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("btnAdd", btnAdd);
    v.Field("btnReset", btnReset);
    v.Field("txtCount", txtCount);
    v.Field("panelGoal", panelGoal);
    v.Field("goal", goal);
    v.Field("count", count);
    v.Field("framesSeen", framesSeen);
    v.Field("currentCheck", currentCheck);
    v.Handler("ButtonAdd", &DemoCounter::ButtonAdd);
    v.Handler("ButtonReset", &DemoCounter::ButtonReset);
  }

  void OnSceneStart() override;
  void OnFrame() override { ++framesSeen; }
  void ButtonAdd(int32_t amount);
  void ButtonReset();

  Ref<Button> btnAdd;
  Ref<Button> btnReset;
  Ref<Text> txtCount;
  Ref<Object> panelGoal;
  int32_t goal = 3;
  int32_t count = 0;
  int32_t framesSeen = 0;
  TaskHandle currentCheck;

 private:
  void ShowCount();
  Task CheckGoal();
};

}  // namespace orv

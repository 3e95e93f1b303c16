// A pop-in that chains: each time its object becomes active it grows from nothing to full size in
// 0.4 seconds of frame time and then shows the next object, whose own pop-in carries the chain on.
// Hidden again before the end, it stops and does not show the next one.
#pragma once

#include "platform/frame.h"
#include "platform/scene.h"

namespace orv {

class VirtualTourAnimButton : public Component {
  ORV_COMPONENT(VirtualTourAnimButton)

 public:
  static constexpr double kSeconds = 0.4;

  template <class V> void Reflect(V& v) { v.Field("ObjNextButton", ObjNextButton); }

  void OnActivated() override;
  void OnDeactivated() override { StopTask(popIn_); }

  Ref<Object> ObjNextButton;  // none ends the chain

 private:
  Task PopIn();
  TaskHandle popIn_;
};

}  // namespace orv

// The head of the in-view show-unit list: each time the list opens it reveals the list button of
// the current tower's first show unit, whose slide then unfolds the rest of that tower's units.
// The list thus holds the units of the tower being viewed, never those of the other towers.
#pragma once

#include "platform/scene.h"

namespace orv {

class InterOManager;

class InterOListHead : public Component {
  ORV_COMPONENT(InterOListHead)

 public:
  template <class V> void Reflect(V& v) { v.Field("interOmanager", interOmanager); }

  void OnCreate() override;
  void OnActivated() override;

  Ref<InterOManager> interOmanager;
};

}  // namespace orv

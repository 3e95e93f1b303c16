// An appear animation for message panels: each time its object becomes active it fades a canvas
// group in, holds it, and fades it out to alpha 0. The object stays active afterwards, as after
// an animation clip, and a re-activation starts it again from alpha 0. It moves nothing and
// does not touch the group's input flags; timing is frame time, stepped in the per-frame call.
#pragma once

#include "platform/frame.h"
#include "platform/ui.h"

namespace orv {

class AppearFade : public Component {
  ORV_COMPONENT(AppearFade)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("group", group);
    v.Field("fadeInSeconds", fadeInSeconds);
    v.Field("holdSeconds", holdSeconds);
    v.Field("fadeOutSeconds", fadeOutSeconds);
  }

  void OnActivated() override {
    elapsed_ = 0;
    playing_ = true;
    Apply();
  }
  void OnFrame() override {
    if (!playing_) return;
    elapsed_ += DeltaTime();
    Apply();
  }

  Ref<PanelGroup> group;  // none: the group on this object
  float fadeInSeconds = 0.25f;
  float holdSeconds = 1.5f;
  float fadeOutSeconds = 0.5f;

 private:
  void Apply() {
    PanelGroup* target = group ? group.get() : GetComponent<PanelGroup>();
    if (!target) return;
    float outAt = fadeInSeconds + holdSeconds;
    if (elapsed_ < fadeInSeconds) {
      target->alpha = elapsed_ / fadeInSeconds;
    } else if (elapsed_ < outAt) {
      target->alpha = 1;
    } else if (elapsed_ < outAt + fadeOutSeconds) {
      target->alpha = 1 - (elapsed_ - outAt) / fadeOutSeconds;
    } else {
      target->alpha = 0;
      playing_ = false;
    }
  }

  float elapsed_ = 0;
  bool playing_ = false;
};

}  // namespace orv

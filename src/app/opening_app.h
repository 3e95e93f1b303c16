// The opening screen: loads the main scene in the background with its activation held back,
// shows the tap-to-continue text once it is ready, and lets it in on the user's tap. It has no
// time-out: a main scene that never gets ready leaves the loading panel up.
#pragma once

#include <memory>

#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"

namespace orv {

class OpeningApp : public Component {
  ORV_COMPONENT(OpeningApp)

 public:
  static constexpr int kMainSceneBuildIndex = 1;

  // `async` is a handle the scene file cannot hold, so it is not reflected.
  template <class V> void Reflect(V& v) {
    v.Field("objTextTapToContinue", objTextTapToContinue);
    v.Field("objPanelLoading", objPanelLoading);
    v.Field("NextScene", NextScene);
    v.Handler("ButtonOpening", &OpeningApp::ButtonOpening);
  }

  void OnCreate() override;
  void OnSceneStart() override;
  // The full-screen tap: lets the main scene in once it is ready, ignored before.
  void ButtonOpening();

  Ref<Object> objTextTapToContinue;
  Ref<Object> objPanelLoading;
  std::shared_ptr<SceneLoad> async;
  bool NextScene = false;

 private:
  Task LoadMainScene();
};

}  // namespace orv

#include "app/opening_app.h"

#include <sstream>

#include "platform/log.h"

namespace orv {

ORV_REGISTER_COMPONENT(OpeningApp);

void OpeningApp::OnCreate() {
  objTextTapToContinue->SetActive(false);
  objPanelLoading->SetActive(true);
}

void OpeningApp::OnSceneStart() {
  NextScene = false;
  StartTask(*this, LoadMainScene());
}

void OpeningApp::ButtonOpening() {
  if (!NextScene) return;
  async->AllowActivation();
  Log("Opening: oke");
}

// A held load stops at kHeldLoadProgress, so reaching it means the main scene is loaded and only waits to
// be let in. The task ends there: nothing runs while the screen waits for the tap.
Task OpeningApp::LoadMainScene() {
  async = LoadSceneInBackground(kMainSceneBuildIndex, true);
  while (!async->IsDone() && !NextScene) {
    std::ostringstream progress;
    progress << "Opening: loading " << async->Progress();
    Log(progress.str());
    if (async->Progress() >= kHeldLoadProgress) {
      co_await Seconds(1);
      objTextTapToContinue->SetActive(true);
      objPanelLoading->SetActive(false);
      NextScene = true;
    }
    co_await NextFrame();
  }
}

}  // namespace orv

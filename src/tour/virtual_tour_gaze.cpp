// Gaze selection of the tour controller: the pointer-enter handler of each kind of gazed control,
// the pointer exit, and the dwell task that acts once the gaze has rested for 3 seconds.
#include <cassert>

#include "content/virtual_tour_dlc_manager.h"
#include "platform/log.h"
#include "tour/virtual_tour_manager.h"
#include "tour/virtual_tour_plan.h"

namespace orv {
namespace {

// The gaze progress image of a world-canvas button: its second child.
Object* ProgressImageOf(const Ref<Button>& button) {
  // A button left unset, or one with fewer than two children, gives null. BeginGaze accepts that
  // and runs the dwell with no picture.
  if (!button) return nullptr;
  Transform& t = button->GetTransform();
  return t.ChildCount() > 1 ? &t.GetChild(1).GetObject() : nullptr;
}

}  // namespace

// Looks up the move button by number each time, both when the gaze begins and when the dwell ends.
// The current tour and room must be valid, while a button number outside the room's list is logged
// and gives null. The pointer leads into the room's moveRoom vector, so do not keep it across a
// change to that list.
VirtualTourManager::MovingRoomVirtual* VirtualTourManager::CurrentMove(int32_t noMovingRoom) {
  auto& rooms = Tour(targetNoVirtual).listRoom;
  assert(targetNoRoom >= 0 && size_t(targetNoRoom) < rooms.size() && "the current room is not in the tour");
  auto& moves = rooms[size_t(targetNoRoom)].moveRoom;
  if (noMovingRoom < 0 || size_t(noMovingRoom) >= moves.size()) {
    Log("Tour: room " + std::to_string(targetNoRoom) + " of tour " + std::to_string(targetNoVirtual) +
        " has no move button " + std::to_string(noMovingRoom));
    return nullptr;
  }
  return &moves[size_t(noMovingRoom)];
}

// The action is kept in statusgaze and read when the dwell ends, while the two numbers travel as
// arguments of the task. A null progress image is allowed.
void VirtualTourManager::BeginGaze(Object* progressImage, StatusGaze action, int32_t noVirtual360,
                                   int32_t noMovingRoom) {
  // Nothing is chosen on the way out: looking away does not end a gaze outside VR mode.
  if (exitCountdown_) return;
  targetImageWorldLoading = progressImage;
  if (progressImage) progressImage->SetActive(true);
  statusgaze = action;
  corouGaze = StartTask(*this, OnGazeWaiting(noVirtual360, noMovingRoom));
}

void VirtualTourManager::OnGazeButtonSelectRoom(int32_t noMovingRoom) {
  // This is the same mode test as in OnGazePointerExit, so a dwell begun here can be ended by
  // looking away.
  if (VirtualTourMode != StatusMode::VirtualEyeMode) return;
  if (MovingRoomVirtual* move = CurrentMove(noMovingRoom))
    BeginGaze(move->objWorldLoading.get(), StatusGaze::SelectRoom, 0, noMovingRoom);
}

void VirtualTourManager::OnGazeButtonListVirtual() {
  BeginGaze(ProgressImageOf(btnWorldMenuListVirtual), StatusGaze::SelectListVirtualTour, 0, 0);
}

void VirtualTourManager::OnGazeButtonSelectVirtualTour(int32_t noVirtual360) {
  const WorldButtonVirtualTour& button = Tour(noVirtual360).listButtonWorld;
  // A tour in the kDownloading state has interactable false, so gazing at it starts no dwell.
  if (!button.btnDownload || !button.btnDownload->interactable) return;
  BeginGaze(button.objIconLoadingDownload.get(), StatusGaze::SelectVirtualTour, noVirtual360, 0);
}

void VirtualTourManager::OnGazeButtonDeleteBundle(int32_t noVirtual360) {
  // Delete has its own progress image, so the progress shows on the delete control and not on the
  // tour's main button.
  BeginGaze(Tour(noVirtual360).listButtonWorld.objIconLoadingDelete.get(), StatusGaze::SelectDeleteBundle, noVirtual360,
            0);
}

void VirtualTourManager::OnGazeButtonYesdownload() {
  BeginGaze(ProgressImageOf(dlcManager->btnWorldYesDownloadBundle), StatusGaze::SelectConfirmDownload, 0, 0);
}

void VirtualTourManager::OnGazeButtonYesDelete() {
  BeginGaze(ProgressImageOf(dlcManager->btnWorldYesDeleteBundle), StatusGaze::SelectConfirmDelete, 0, 0);
}

void VirtualTourManager::OnGazeButtonNoConfirm() {
  BeginGaze(ProgressImageOf(btnWorldNoChoice), StatusGaze::SelectCancelConfirm, 0, 0);
}

void VirtualTourManager::OnGazeButtonCloseMenuVirtualEye() {
  BeginGaze(ProgressImageOf(btnWorldCloseMenu), StatusGaze::SelectCloseMenu, 0, 0);
}

void VirtualTourManager::OnGazeButtonExitVirtual() {
  BeginGaze(ProgressImageOf(btnWorldExitVirtual), StatusGaze::SelectExitVirtual, 0, 0);
}

void VirtualTourManager::OnGazeButtonMenuVirtualEye() {
  BeginGaze(ProgressImageOf(btnWorldMenuVirtualEye), StatusGaze::SelectMenuVirtual, 0, 0);
}

void VirtualTourManager::OnGazeButtonPlanRoom(int32_t noRoom) {
  if (VirtualTourMode != StatusMode::VirtualEyeMode || !planVirtualTour) return;
  // The plan's room number travels in the noMovingRoom argument; PerformGaze hands it on as a
  // room, not as a move button.
  BeginGaze(planVirtualTour->WorldRoomProgress(noRoom), StatusGaze::SelectPlanRoom, 0, noRoom);
}

void VirtualTourManager::OnGazePointerExit() {
  if (VirtualTourMode != StatusMode::VirtualEyeMode) return;
  // The reference is kept after hiding, so StopGazeCoroutine may hide the same image again later.
  if (targetImageWorldLoading) targetImageWorldLoading->SetActive(false);
  StopTask(corouGaze);
}

// Frame time, summed in double so that 180 frames of 1/60 s reach the 3 seconds exactly.
Task VirtualTourManager::OnGazeWaiting(int32_t noVirtual360, int32_t noMovingRoom) {
  double elapsed = 0;
  while (true) {
    // The frame's time is added before the wait, so the frame in which the task first runs counts
    // too. At 1/60 s a frame, the test below passes at the end of the 180th.
    elapsed += DeltaTime();
    co_await EndOfFrame();
    if (elapsed >= kGazeDwellSeconds) break;
  }
  // The action runs inside this task, and branches such as ButtonMovingRoom call StopGazeCoroutine
  // on this task's own handle. Put no work that must happen after this call.
  PerformGaze(noVirtual360, noMovingRoom);
  co_await NextFrame();
}

void VirtualTourManager::PerformGaze(int32_t noVirtual360, int32_t noMovingRoom) {
  switch (statusgaze) {
    // A valid button moves to its noRoom within the current tour, and ButtonMovingRoom ends the
    // gaze itself. Without one no move follows, so the progress image has to be hidden here.
    case StatusGaze::SelectRoom: {
      // The destination of the room that is current now, which may not be the one gazed in.
      if (MovingRoomVirtual* move = CurrentMove(noMovingRoom))
        ButtonMovingRoom(move->noRoom);
      else
        StopGazeCoroutine();
      break;
    }
    case StatusGaze::SelectListVirtualTour:
      ButtonMenuListVirtualWorld();
      break;
    case StatusGaze::SelectVirtualTour:
      // No stop is needed here, since ButtonSelectVirtualTour begins by ending the gaze.
      ButtonSelectVirtualTour(noVirtual360);
      break;
    case StatusGaze::SelectDeleteBundle:
      dlcManager->ButtonDeleteBundleWorld(noVirtual360);
      break;
    case StatusGaze::SelectConfirmDownload:
      dlcManager->ButtonYesDownloadBundleWorld();
      break;
    case StatusGaze::SelectConfirmDelete:
      dlcManager->ButtonYesDeleteBundleWorld();
      break;
    case StatusGaze::SelectCancelConfirm:
      // Ends the dwell and hides its image before the question is answered.
      StopGazeCoroutine();
      dlcManager->ButtonNoChoiceWorld();
      break;
    case StatusGaze::SelectCloseMenu:
      ButtonCloseMenuVirtualEye();
      break;
    case StatusGaze::SelectExitVirtual:
      ButtonExitVirtualMode();
      break;
    case StatusGaze::SelectMenuVirtual:
      ButtonMenuVirtualEye();
      break;
    case StatusGaze::SelectPlanRoom:
      StopGazeCoroutine();
      // The plan is tested again because the dwell lasted several frames since the gaze began.
      if (planVirtualTour) planVirtualTour->ButtonPlanRoom(noMovingRoom);
      break;
  }
}

}  // namespace orv

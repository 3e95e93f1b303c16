// The tour package manager: where tour packages live on the device and on the content server, the
// questions before a download or deletion (on the screen-space choice panel, or the world choice
// panel in VR mode) and their confirmations, the download with its free-space check, progress and
// messages, the load of a package into its tour's catalogue entry with the wiring of its move
// buttons, and the deletion of a package with everything taken from it.
//
// Does not: show tours or choose the view mode (VirtualTourManager); the catalogue is the tour
// controller's and is only written here for the tour a flow works on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace orv {

class ContentPackage;
class MainMenuManager;
class VirtualTourManager;

class VirtualTourDlcManager : public Component {
  ORV_COMPONENT(VirtualTourDlcManager)

 public:
  static constexpr const char* kServerPath = "/OrvantaSelu/VirtualTour/";
  static constexpr double kLoadSettleSeconds = 0.5;
  // The tour shown instead when the current one's package is deleted: catalogue entry 5, a
  // built-in tour that is always on the device (the facilities' tour in the authored catalogue).
  static constexpr int32_t kTourAfterDelete = 5;

  template <class V> void Reflect(V& v) {
    v.Field("virtualManager", virtualManager);
    v.Field("mainManager", mainManager);
    v.Field("headerpath", headerpath);
    v.Field("tailpath", tailpath);
    v.Field("server", server);
    v.Field("targetNoVirtual", targetNoVirtual);
    v.Field("panelNotification", panelNotification);
    v.Field("txtNotification", txtNotification);
    v.Field("panelLayoutChoice", panelLayoutChoice);
    v.Field("txtLayoutChoice", txtLayoutChoice);
    v.Field("btnLayoutYesDeleteBundle", btnLayoutYesDeleteBundle);
    v.Field("btnLaoutYesDownloadBundle", btnLaoutYesDownloadBundle);
    v.Field("panelWorldChoice", panelWorldChoice);
    v.Field("txtWoldChoice", txtWoldChoice);
    v.Field("targetButtonWorldChoice", targetButtonWorldChoice);
    v.Field("btnWorldYesDownloadBundle", btnWorldYesDownloadBundle);
    v.Field("btnWorldYesDeleteBundle", btnWorldYesDeleteBundle);
    v.Field("panelWarning", panelWarning);
    v.Field("txtWarning", txtWarning);
    v.Handler("ButtonDownloadBundleLayout", &VirtualTourDlcManager::ButtonDownloadBundleLayout);
    v.Handler("ButtonYesDownloadBundleLayout", &VirtualTourDlcManager::ButtonYesDownloadBundleLayout);
    v.Handler("ButtonDownloadBundleWorld", &VirtualTourDlcManager::ButtonDownloadBundleWorld);
    v.Handler("ButtonYesDownloadBundleWorld", &VirtualTourDlcManager::ButtonYesDownloadBundleWorld);
    v.Handler("ButtonNoChoiceWorld", &VirtualTourDlcManager::ButtonNoChoiceWorld);
    v.Handler("ButtonDeleteBundleLayout", &VirtualTourDlcManager::ButtonDeleteBundleLayout);
    v.Handler("ButtonYesDeleteBundleLayout", &VirtualTourDlcManager::ButtonYesDeleteBundleLayout);
    v.Handler("ButtonDeleteBundleWorld", &VirtualTourDlcManager::ButtonDeleteBundleWorld);
    v.Handler("ButtonYesDeleteBundleWorld", &VirtualTourDlcManager::ButtonYesDeleteBundleWorld);
    v.Handler("CheckDevice", &VirtualTourDlcManager::CheckDevice);
    v.Handler("WarningDiskFull", &VirtualTourDlcManager::WarningDiskFull);
    v.Handler("SendMessageNotification", &VirtualTourDlcManager::SendMessageNotification);
  }

  // The paths are fixed before any catalogue computes its packages' paths at scene start.
  void OnCreate() override { CheckDevice(); }

  // ---- questions and confirmations ----
  void ButtonDownloadBundleLayout(int32_t noVirtual);
  void ButtonYesDownloadBundleLayout();
  void ButtonDownloadBundleWorld(int32_t novirtual360);
  void ButtonYesDownloadBundleWorld();
  void ButtonNoChoiceWorld();
  void ButtonDeleteBundleLayout(int32_t novirtual);
  void ButtonYesDeleteBundleLayout();
  void ButtonDeleteBundleWorld(int32_t novirtual360);
  void ButtonYesDeleteBundleWorld();

  // ---- package flows ----
  Task DownloadBundle(std::string pathServer, std::string pathDevice, int32_t noVirtual);
  // Works on `targetNoVirtual` as it is when the task starts; the argument is not used.
  Task DeleteBundle(int32_t noVirtualTour);
  Task LoadBundle(std::string pathdevice, std::string bundlename, int32_t noVirtual);

  // ---- paths, space and messages ----
  // Sets the package folder (kept without a trailing separator) and the platform suffix, and
  // creates the folder when it is missing.
  void CheckDevice();
  std::string SetPathDevice(const std::string& bundlename) const;
  std::string SetPathServer(const std::string& bundlename) const;
  bool CheckBundle(const std::string& path) const;
  // The tour's package is being downloaded (until its load begins).
  bool Downloading(int32_t noVirtual) const;
  // True when a download may start; otherwise shows the low-space warning.
  bool CheckDiskSpace(int32_t noVirtual);
  void WarningDiskFull(int32_t noVirtual);
  void SendMessageNotification(std::string message);

  Ref<VirtualTourManager> virtualManager;
  Ref<MainMenuManager> mainManager;
  std::string headerpath;
  std::string tailpath;
  std::string server = ContentServerAddress() + kServerPath;
  int32_t targetNoVirtual = 0;
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;
  Ref<Object> panelLayoutChoice;
  Ref<Text> txtLayoutChoice;
  Ref<Button> btnLayoutYesDeleteBundle;
  Ref<Button> btnLaoutYesDownloadBundle;
  Ref<Object> panelWorldChoice;
  Ref<Text> txtWoldChoice;
  Ref<Button> targetButtonWorldChoice;
  Ref<Button> btnWorldYesDownloadBundle;
  Ref<Button> btnWorldYesDeleteBundle;
  Ref<Object> panelWarning;
  Ref<Text> txtWarning;

 private:
  void AskLayout(int32_t noVirtual, const std::string& question, Button& confirm);
  void AskWorld(int32_t noVirtual, const std::string& question, Button& confirm);
  void ShowProgress(int32_t noVirtual, float progress);
  const std::string& NameOf(int32_t noVirtual) const;
  // The load's first step, all in one frame: the move-room object instanced and its buttons wired
  // into the tour. None, with the reason logged and nothing of the package kept, when the package
  // cannot be loaded; otherwise it stays open for the rest of the load, FinishLoad.
  std::shared_ptr<ContentPackage> BuildFromPackage(const std::string& pathdevice, const std::string& bundlename,
                                                   int32_t noVirtual);
  Task FinishLoad(std::shared_ptr<ContentPackage> package, int32_t noVirtual);

  std::vector<int32_t> downloading_;
};

}  // namespace orv

// The show-unit package manager: where show-unit packages live on the device and on the content
// server, whether one is on the device, the free-space check that comes before a download, and
// the manager's notification and low-space warning.
//
// Does not: download, load or delete a package; those flows work on the show-unit catalogue.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace orv {

class InterODlcManager : public Component {
  ORV_COMPONENT(InterODlcManager)

 public:
  static constexpr const char* kServerPath = "/OrvantaSelu/InteractiveObject/";

  template <class V> void Reflect(V& v) {
    v.Field("headerpath", headerpath);
    v.Field("tailpath", tailpath);
    v.Field("server", server);
    v.Field("targetNoInterO", targetNoInterO);
    v.Field("panelNotification", panelNotification);
    v.Field("txtNotification", txtNotification);
    v.Field("panelWarning", panelWarning);
    v.Field("txtWarning", txtWarning);
    v.Handler("CheckDevice", &InterODlcManager::CheckDevice);
    v.Handler("WarningDiskFull", &InterODlcManager::WarningDiskFull);
    v.Handler("SendMessageNotification", &InterODlcManager::SendMessageNotification);
  }

  // The paths are fixed before any catalogue computes its packages' paths at scene start.
  void OnCreate() override;

  // Sets the package folder (kept with a trailing separator) and the platform suffix, and
  // creates the folder when it is missing.
  void CheckDevice();
  std::string SetPathDevice(const std::string& bundlename) const;
  std::string SetPathServer(const std::string& bundlename) const;
  bool CheckBundle(const std::string& path) const;
  // True when a download may start; otherwise shows the low-space warning.
  bool CheckDiskSpace(int32_t noTower, int32_t noObject);
  void WarningDiskFull(int32_t noTower, int32_t noObject);
  void SendMessageNotification(std::string message);

  std::string headerpath;
  std::string tailpath;
  std::string server = ContentServerAddress() + kServerPath;
  int32_t targetNoInterO = 0;
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;
  Ref<Object> panelWarning;
  Ref<Text> txtWarning;
};

}  // namespace orv

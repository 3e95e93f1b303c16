// The tour package manager: where tour packages live on the device and on the content server,
// whether one is on the device, the free-space check that comes before a download, and the
// manager's notification and low-space warning.
//
// Does not: download, load or delete a package; those flows work on the tour catalogue.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace orv {

class VirtualTourDlcManager : public Component {
  ORV_COMPONENT(VirtualTourDlcManager)

 public:
  static constexpr const char* kServerPath = "/OrvantaSelu/VirtualTour/";

  template <class V> void Reflect(V& v) {
    v.Field("headerpath", headerpath);
    v.Field("tailpath", tailpath);
    v.Field("server", server);
    v.Field("panelNotification", panelNotification);
    v.Field("txtNotification", txtNotification);
    v.Field("panelWarning", panelWarning);
    v.Field("txtWarning", txtWarning);
    v.Handler("CheckDevice", &VirtualTourDlcManager::CheckDevice);
    v.Handler("WarningDiskFull", &VirtualTourDlcManager::WarningDiskFull);
    v.Handler("SendMessageNotification", &VirtualTourDlcManager::SendMessageNotification);
  }

  // The paths are fixed before any catalogue computes its packages' paths at scene start.
  void OnCreate() override { CheckDevice(); }

  // Sets the package folder (kept without a trailing separator) and the platform suffix, and
  // creates the folder when it is missing.
  void CheckDevice();
  std::string SetPathDevice(const std::string& bundlename) const;
  std::string SetPathServer(const std::string& bundlename) const;
  bool CheckBundle(const std::string& path) const;
  // True when a download may start; otherwise shows the low-space warning.
  bool CheckDiskSpace(int32_t noVirtual);
  void WarningDiskFull(int32_t noVirtual);
  void SendMessageNotification(std::string message);

  std::string headerpath;
  std::string tailpath;
  std::string server = ContentServerAddress() + kServerPath;
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;
  Ref<Object> panelWarning;
  Ref<Text> txtWarning;
};

}  // namespace orv

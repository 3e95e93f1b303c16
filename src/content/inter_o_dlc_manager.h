// The show-unit package manager: where show-unit packages live on the device and on the content
// server, the questions before a download or a deletion, the download itself, the deletion with
// everything taken from the package, and the load that turns a package into a show unit's model,
// information panel, AR content, day/night materials, placement, floors and floor animations. It
// also owns the notification and low-space warning through which the show-unit screens speak.
//
// Does not: decide which show unit is shown or how (InterOManager), read archives (the platform's
// content-package loader).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/frame.h"
#include "platform/numbers.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace orv {

class ContentPackage;
class InterOManager;
class MainMenuManager;

class InterODlcManager : public Component {
  ORV_COMPONENT(InterODlcManager)

 public:
  static constexpr const char* kServerPath = "/OrvantaSelu/InteractiveObject/";
  // Day/night materials and floor levels a package may declare; more is taken as a broken count.
  static constexpr int32_t kMaxPackageCount = 1000;

  // Described in the .cpp, where the controllers it refers to are complete types.
  template <class V> void Reflect(V& v);

  // The paths are fixed before any catalogue computes its packages' paths at scene start.
  void OnCreate() override;

  void UpdateTargetNoInterO(int32_t noInterO);
  void UpdateTargetNoShowUnit(int32_t noShowUnit);
  void ButtonDownloadBundle(int32_t noInterO, int32_t noObject);
  void ButtonYesDownloadBundle();
  Task DownloadBundle(std::string pathserver, std::string pathdevice, int32_t noInterO, int32_t noShowUnit);
  void ButtonDeleteBundle(int32_t noObject);
  void ButtonYesDeleteBundle();
  // Works on targetNoInterO and targetNoShowUnit as they are when it starts; the arguments are
  // not used.
  Task DeleteBundle(int32_t noInterO, int32_t noShowUnit);
  // Returns the load as a frame task for the caller to start; it runs on whoever started it.
  Task LoadBundleObj(std::string path, std::string bundlename, int32_t noIntero, int32_t noShowUnit);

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

  // The text entries of a package, read in the given number format (the loader gives the fixed
  // one: a package reads the same in every region). A count is one whole
  // 32-bit number; a placement is six groups "x^y^z" separated by ";", giving posAr, quatAr,
  // sizeAr, posNonAr, quatNonAr and sizeNonAr. None when the text does not parse.
  static std::optional<int32_t> ParseCount(std::string_view text, const NumberFormat& format);
  static std::optional<float> ParseFloat(std::string_view text, const NumberFormat& format);
  static std::optional<std::array<Vec3, 6>> ParsePlacement(std::string_view text, const NumberFormat& format);

  Ref<InterOManager> interOManager;
  Ref<MainMenuManager> mainManager;
  std::string headerpath;
  std::string tailpath;
  std::string server = ContentServerAddress() + kServerPath;
  int32_t targetNoInterO = 0;
  int32_t targetNoShowUnit = 0;
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;
  Ref<Object> panelChoice;
  Ref<Text> txtChoice;
  Ref<Button> btnYesDeleteBundle;
  Ref<Button> btnYesDownloadBundle;
  Ref<Object> panelWarning;
  Ref<Text> txtWarning;

 private:
  void Ask(std::string question, Button& confirm);
  // A loaded package unit of the catalogue.
  bool Deletable(int32_t noInterO, int32_t noShowUnit) const;
  std::optional<int32_t> TowerOfDeleteButton(int32_t noObject) const;
  void DropBrokenPackage(const std::string& path, int32_t noIntero, int32_t noShowUnit, const std::string& problem);
  // The load's first step, all in one frame: the package opened, checked and built into the
  // catalogue entry, or the reason it cannot be (then nothing is built). `package` stays open for
  // the rest of the load, FinishLoad.
  std::string BuildFromPackage(const std::string& path, const std::string& bundlename, int32_t noIntero,
                               int32_t noShowUnit, std::shared_ptr<ContentPackage>& package);
  Task FinishLoad(std::shared_ptr<ContentPackage> package, int32_t noIntero, int32_t noShowUnit);
};

}  // namespace orv

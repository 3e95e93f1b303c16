// The Linux desktop as a Device: the desktop platform kind, no motion sensors, a screen size
// set by the host's window, folders under the app's data folder, links and files opened with
// the desktop's opener, and the user's locale from the environment. Input and the window are
// the host's.
#pragma once

#include <string>

#include "backends/linux/url_opener.h"
#include "engine/services/app_folders.h"
#include "platform/device.h"

namespace orv {

struct DesktopDeviceOptions {
  std::string dataDir;             // the application's data folder
  std::string persistentDir;       // default: dataDir + "/Persistent"
  std::string packagedFilesDir;  // default: dataDir + "/Packaged"
  Vec2 screenSize{1280, 720};
  std::string localeTag;  // default: from LC_ALL, LC_NUMERIC or LANG
  UrlOpenerOptions opener;
};

class DesktopDevice : public Device {
 public:
  explicit DesktopDevice(DesktopDeviceOptions options);

  PlatformKind Platform() const override { return PlatformKind::Desktop; }
  bool HasAccelerometer() const override { return false; }
  bool HasGyroscope() const override { return false; }
  Vec2 ScreenSize() const override { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }
  // A desktop window does not rotate; the permission and the request are only remembered.
  void SetAutoRotateToLandscapeRight(bool allowed) override { autoRotate_ = allowed; }
  bool AutoRotateToLandscapeRight() const override { return autoRotate_; }
  void RequestOrientation(ScreenOrientation orientation) override { orientation_ = orientation; }
  ScreenOrientation RequestedOrientation() const override { return orientation_; }
  void Quit() override { quit_ = true; }
  bool QuitRequested() const override { return quit_; }
  std::string PrivateDataDir() const override { return persistentDir_; }
  std::string PackagedFilesDir() const override { return packagedFilesDir_; }
  std::string AppDataDir() const override { return dataDir_; }
  OpenRequest OpenUrl(const std::string& address) override;
  OpenRequest OpenContactAddress(const std::string& address) override;
  std::string LocaleTag() const override { return localeTag_; }
  // The window starts and stops taking typed text by what is asked here.
  void ShowKeyboard(KeyboardKind kind) override { keyboard_ = kind; }
  KeyboardKind Keyboard() const override { return keyboard_; }

 private:
  std::string dataDir_;
  std::string persistentDir_;
  std::string packagedFilesDir_;
  Vec2 screenSize_;
  std::string localeTag_;
  UrlOpener opener_;
  AppFolders folders_;  // the files the opener may be handed
  bool autoRotate_ = true;
  ScreenOrientation orientation_ = ScreenOrientation::Auto;
  KeyboardKind keyboard_ = KeyboardKind::Hidden;
  bool quit_ = false;
};

// "de_DE.UTF-8" -> "de-DE"; "C" and "POSIX" -> "".
std::string LocaleTagFromPosix(std::string_view name);

}  // namespace orv

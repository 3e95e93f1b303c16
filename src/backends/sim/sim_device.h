// The simulated device of headless runs: any platform kind, settable sensors, screen and
// locale, folders under a data folder, and a URL opener that records what it was handed
// instead of starting a program. A platform of its own, not a test mock.
#pragma once

#include <string>
#include <vector>

#include "platform/device.h"

namespace orv {

struct SimDeviceOptions {
  PlatformKind platform = PlatformKind::Android;
  std::string dataDir;  // AppDataDir(); the persistent and packaged folders lie below it
  bool accelerometer = true;
  bool gyroscope = true;
  Vec2 screenSize{1080, 1920};
  std::string localeTag = "en-US";
};

class SimDevice : public Device {
 public:
  explicit SimDevice(SimDeviceOptions options);

  PlatformKind Platform() const override { return platform_; }
  bool HasAccelerometer() const override { return accelerometer_; }
  bool HasGyroscope() const override { return gyroscope_; }
  Vec2 ScreenSize() const override { return screenSize_; }
  void SetAutoRotateToLandscapeRight(bool allowed) override { autoRotate_ = allowed; }
  bool AutoRotateToLandscapeRight() const override { return autoRotate_; }
  // Recorded only: the simulated screen keeps the size it was given.
  void RequestOrientation(ScreenOrientation orientation) override { orientation_ = orientation; }
  ScreenOrientation RequestedOrientation() const override { return orientation_; }
  void Quit() override { quit_ = true; }
  bool QuitRequested() const override { return quit_; }
  std::string PrivateDataDir() const override { return dataDir_ + "/Persistent"; }
  std::string PackagedFilesDir() const override { return dataDir_ + "/Packaged"; }
  std::string AppDataDir() const override { return dataDir_; }
  // Records the address and answers at once; refuses what the desktop device refuses (anything
  // but a web address or a file inside the data folder). A missing opener answers NoHandler, a
  // failing one Failed, both without recording.
  OpenRequest OpenUrl(const std::string& address) override;
  // The same for a tel: or mailto: address.
  OpenRequest OpenContactAddress(const std::string& address) override;
  enum class Opener { Present, Missing, Failing };
  void SetOpener(Opener opener) { opener_ = opener; }
  std::string LocaleTag() const override { return localeTag_; }
  void ShowKeyboard(KeyboardKind kind) override { keyboard_ = kind; }
  KeyboardKind Keyboard() const override { return keyboard_; }

  void SetPlatform(PlatformKind platform) { platform_ = platform; }
  void SetSensors(bool accelerometer, bool gyroscope) {
    accelerometer_ = accelerometer;
    gyroscope_ = gyroscope;
  }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }
  // Any tag is kept; what it means for numbers is NumberFormatForLocale's.
  void SetLocaleTag(std::string tag) { localeTag_ = std::move(tag); }
  // Addresses handed over and accepted, oldest first.
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }

 private:
  PlatformKind platform_;
  std::string dataDir_;
  bool accelerometer_;
  bool gyroscope_;
  Vec2 screenSize_;
  std::string localeTag_;
  std::vector<std::string> openedUrls_;
  bool autoRotate_ = true;
  ScreenOrientation orientation_ = ScreenOrientation::Auto;
  KeyboardKind keyboard_ = KeyboardKind::Hidden;
  Opener opener_ = Opener::Present;
  bool quit_ = false;
};

}  // namespace orv

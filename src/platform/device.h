// The device and the application: platform kind, sensors, screen, folders, quitting, opening
// addresses with the system, and the user's language and region.
#pragma once

#include <cstdint>
#include <string>

#include "platform/math.h"
#include "platform/opener.h"

namespace orv {

enum class PlatformKind : int32_t { Desktop, Android, IOS };

// The screen orientation the app asks for: following the phone within the automatic-rotation
// permission, or held in landscape (the phone's top to the left, as viewers take it).
enum class ScreenOrientation : int32_t { Auto, Landscape };

// The on-screen keyboard a focused text field asks for; a desktop takes typed text instead.
enum class KeyboardKind : int32_t { Hidden, Text, Numeric };

class Device {
 public:
  virtual ~Device() = default;
  virtual PlatformKind Platform() const = 0;
  virtual bool HasAccelerometer() const = 0;
  virtual bool HasGyroscope() const = 0;
  virtual Vec2 ScreenSize() const = 0;  // pixels
  virtual void SetAutoRotateToLandscapeRight(bool allowed) = 0;
  virtual bool AutoRotateToLandscapeRight() const = 0;
  virtual void RequestOrientation(ScreenOrientation orientation) = 0;
  virtual ScreenOrientation RequestedOrientation() const = 0;
  virtual void Quit() = 0;
  virtual bool QuitRequested() const = 0;
  // Folders: the persistent private data folder, the folder of files packaged with the app, and
  // the application's data folder.
  virtual std::string PrivateDataDir() const = 0;
  virtual std::string PackagedFilesDir() const = 0;
  virtual std::string AppDataDir() const = 0;
  // Hands a web address, or the path of a file inside the app's folders, to the system; anything
  // else (file: addresses, programs, a leading "-") is refused at once.
  virtual OpenRequest OpenUrl(const std::string& address) = 0;
  // Hands a tel: or mailto: address (IsContactAddress in web_address.h) to the system's dialler
  // or mail program; anything else is refused at once.
  virtual OpenRequest OpenContactAddress(const std::string& address) = 0;
  // The user's language and region as a tag, "id-ID"; "" when unknown. See numbers.h.
  virtual std::string LocaleTag() const = 0;
  virtual void ShowKeyboard(KeyboardKind kind) = 0;
  virtual KeyboardKind Keyboard() const = 0;
};

Device& GetDevice();

}  // namespace orv

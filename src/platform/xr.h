// The XR device layer: which head-mounted viewer is loaded, stereo rendering, the head pose and
// recentring; and the VR pointer that turns the gaze ray into pointer events. The stereo
// drawing itself and the pointer's ray are the renderer's.
#pragma once

#include <string>
#include <string_view>

#include "platform/pose.h"
#include "platform/scene.h"
#include "platform/status.h"

namespace orv {

// Viewer device names: "cardboard" is the cardboard viewer; "" is no device.
inline constexpr std::string_view kCardboardDevice = "cardboard";

// Device names compare without regard to (ASCII) letter case.
inline bool SameDeviceName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The optics of the cardboard viewer that the stereo view is laid out for; the defaults are those
// of a typical viewer on a 6-inch phone.
struct ViewerProfile {
  float k1 = 0.22f, k2 = 0.24f;       // the lenses' barrel distortion, radius 1 at an eye's edge
  float redScale = 0.994f;            // red and blue are read this much nearer to or further from
  float blueScale = 1.012f;           // the lens centre than green, against the lenses' colour fringes
  float interLensMm = 64;             // between the two lens centres
  float screenToLensMm = 39;          // from the screen to the lenses
  float lensHalfFieldDegrees = 40;    // how far from its axis a lens shows
  float screenWidthMm = 132;          // the phone screen's longer side
};

class XrDevices {
 public:
  virtual ~XrDevices() = default;
  // The loaded device's own name, "" when none is loaded.
  virtual std::string LoadedDeviceName() const = 0;
  // Loads the device of that name, compared without regard to letter case; "" unloads. An
  // unknown name fails and changes nothing.
  virtual Status LoadDevice(std::string_view name) = 0;
  // Stereo rendering can be on only while a device is loaded; unloading switches it off.
  virtual bool StereoEnabled() const = 0;
  virtual void SetStereoEnabled(bool enabled) = 0;
  // The centre eye relative to the tracking origin; identity while no device is loaded.
  virtual Pose CentreEyeLocalPose() const = 0;
  // Makes the current head position and heading the origin and the forward direction.
  virtual void Recentre() = 0;
};

XrDevices& GetXr();

// Sits on the eye camera. Each frame it follows the centre of the view into the world canvases
// and raises pointer enter and exit (PointerEventType) on the control it meets; the reticle object
// marks the spot, and the pointer is on only while the reticle is shown. Implemented by the engine
// with the geometry the renderer draws world canvases with.
class GazePointer : public Component {
  ORV_COMPONENT(GazePointer)

 public:
  template <class V>
  void Reflect(V& v) {
    v.Field("reticle", reticle);
    v.Field("maxDistance", maxDistance);
  }
  Ref<Object> reticle;
  float maxDistance = 100;

  Object* Target() const { return target_.get(); }  // the element under the gaze, or none
  void OnFrame() override;
  void OnDeactivated() override;  // raises exit on the current element

 private:
  Ref<Object> target_;
  float restDistance_ = 0;  // the reticle's distance and scale where it marks nothing
  Vec3 restScale_ = Vec3::One();
};

}  // namespace orv

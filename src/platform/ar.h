// The AR image-tracking kit: the camera device, the image tracker and the image targets it
// drives. A target's object and its direct children are active exactly while its printed image
// is tracked, and the target follows the image. Image recognition itself is the backend's;
// the targets' scene-side behaviour is the engine's.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pose.h"
#include "platform/scene.h"
#include "platform/status.h"

namespace orv {

// A printed image as the scene declares it, for a kit that recognises images itself.
struct ReferenceImage {
  std::string name;
  std::shared_ptr<Texture> image;
  float width = 0;  // metres across the print
};

// What a tracker reports. Poses are relative to the parent node of the image's targets (the
// AR rig's target list).
class ImageTrackingListener {
 public:
  virtual ~ImageTrackingListener() = default;
  // Found, or moved while tracked; no pose keeps the targets where they are.
  virtual void OnImageFound(std::string_view imageName, std::optional<Pose> pose) = 0;
  virtual void OnImageLost(std::string_view imageName) = 0;
  // Every image is lost: the tracker or the camera stopped.
  virtual void OnTrackingStopped() = 0;
  // The images of the live targets that have a reference image, one per name.
  virtual std::vector<ReferenceImage> ReferenceImages() const = 0;
};

// The camera's latest picture with its pinhole intrinsics in the picture's pixels, so that the
// AR view can draw the feed behind the scene and project the scene the way the camera does.
struct CameraPicture {
  std::shared_ptr<Texture> image;
  float fx = 0, fy = 0, cx = 0, cy = 0;
};

class ArKit {
 public:
  virtual ~ArKit() = default;
  virtual Status StartCamera() = 0;
  virtual void StopCamera() = 0;
  virtual bool CameraRunning() const = 0;
  // Images are tracked only while both the camera and the tracker run.
  virtual Status StartTracker() = 0;
  virtual void StopTracker() = 0;
  virtual bool TrackerRunning() const = 0;
  // The engine installs its image targets here; none stops the reports.
  virtual void SetListener(ImageTrackingListener* listener) = 0;
  // None while the camera is off or for a kit without pictures (the simulated one).
  virtual std::optional<CameraPicture> Picture() const { return std::nullopt; }
  // What the user could do for better tracking ("Move closer", "Hold the print flatter",
  // "More light"); empty while tracking goes well or the kit cannot tell.
  virtual std::string TrackingHint() const { return {}; }
};

ArKit& GetAr();

// One printed image in the scene. While the image is not tracked the target's object and its
// direct children are inactive. When tracking stops (rather than the image being lost) they
// are switched off at the next frame or as soon as the rig goes inactive, so that switching
// away from the AR view meets them still active.
class ImageTargetRegistry;

class ImageTarget : public Component {
  ORV_COMPONENT(ImageTarget)

 public:
  template <class V>
  void Reflect(V& v) {
    v.Field("imageName", imageName);
    v.Field("referenceImage", referenceImage);
    v.Field("imageWidth", imageWidth);
    v.Field("tracked", tracked);
  }
  std::string imageName;    // the printed image this target stands for
  std::shared_ptr<Texture> referenceImage;  // what a camera kit looks for; none: found only by name
  float imageWidth = 0.2f;  // metres across the printed image
  bool tracked = false;     // set by the kit

  ImageTarget() = default;
  ~ImageTarget() override;
  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;
  void OnDeactivated() override;

  // Called by the engine's tracking listener.
  void ImageFound(std::optional<Pose> pose);
  void ImageLost();
  void TrackingStopped();

 private:
  void Show(bool shown);
  bool hidePending_ = false;
  ImageTargetRegistry* registry_ = nullptr;  // the run's, from creation to destruction
};

// On the AR view's camera: the kit's camera picture is drawn behind the scene, filling the view
// and cropped to its shape, and the camera projects the scene as the device camera does (the
// kit's intrinsics take the place of the field of view). Without a picture it is a plain camera.
class ArCameraBackground : public Component {
  ORV_COMPONENT(ArCameraBackground)
};

// On the AR rig: while the rig is active and the kit's camera is not running (none was found, or
// it would not open), the notice object is shown, so the AR view says why it sees nothing.
class ArCameraNotice : public Component {
  ORV_COMPONENT(ArCameraNotice)

 public:
  template <class V>
  void Reflect(V& v) {
    v.Field("notice", notice);
  }
  Ref<Object> notice;

  void OnFrame() override;
  void OnDeactivated() override;
};

}  // namespace orv

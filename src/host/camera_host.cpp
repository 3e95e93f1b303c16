/*
 * Builds the camera kit from the host options and hooks its polling into the runtime's frames; a
 * settings file that fails to load gives null, and an empty path keeps the default settings.
 */
#include "host/camera_host.h"

namespace orv {

std::unique_ptr<CameraAr> MakeCameraAr(const HostOptions& options, bool loop, DetectionMode detection,
                                       std::string* error) {
  CameraSettings settings;
  if (!options.cameraSettings.empty()) {
    auto loaded = LoadCameraSettings(options.cameraSettings, error);
    if (!loaded) return nullptr;
    settings = *loaded;
  }
  return std::make_unique<CameraAr>(CameraArOptions{
      .device = options.cameraDevice, .file = options.cameraFile, .settings = settings, .loop = loop,
                                                     .detection = detection});
}

void PollEveryFrame(Runtime& runtime, CameraAr& camera) {
  // The step keeps references to both objects, so they must outlive every frame the runtime runs.
  runtime.AddFrameStep(FramePhase::Services, [&runtime, &camera] {
    std::vector<std::string> problems;
    camera.Poll(runtime.GetClock().realTime, &problems);
    for (std::string& p : problems) runtime.Log().Add("Camera: " + p);
  });
}

}  // namespace orv

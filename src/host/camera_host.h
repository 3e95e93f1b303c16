// The camera AR kit as both hosts set it up: made from the options (device, file, settings),
// polled in step 1 of every frame with the frame's real time, its problems in the log.
#pragma once

#include <memory>
#include <string>

#include "backends/camera/camera_ar.h"
#include "engine/core/runtime.h"
#include "host/host_options.h"

namespace orv {

// None with the reason when the settings file is wrong; the camera itself opens only when the
// AR view starts it. `loop`: a file plays again from the start at its end. `detection`: the
// window detects on a worker thread; headless runs detect inline, so that they repeat exactly.
std::unique_ptr<CameraAr> MakeCameraAr(const HostOptions& options, bool loop, DetectionMode detection,
                                       std::string* error);
void PollEveryFrame(Runtime& runtime, CameraAr& camera);

}  // namespace orv

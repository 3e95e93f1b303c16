// Every simulated service of a headless run in one place, for the host to install. Files come
// from the real file system (backends/linux) on the run's data folder; HTTP, packages and image
// codecs are the real ones too.
#pragma once

#include "backends/sim/sim_ar.h"
#include "backends/sim/sim_device.h"
#include "backends/sim/sim_document_opener.h"
#include "backends/sim/sim_free_space.h"
#include "backends/sim/sim_gallery.h"
#include "backends/sim/sim_java_bridge.h"
#include "backends/sim/sim_screen_capture.h"
#include "backends/sim/sim_wall_clock.h"
#include "backends/sim/sim_xr.h"

namespace orv {

struct SimPlatform {
  explicit SimPlatform(SimDeviceOptions options) : device(std::move(options)), capture(device) {}
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  SimDevice device;
  SimFreeSpace freeSpace;
  SimXr xr;
  SimAr ar;
  SimScreenCapture capture;
  SimGallery gallery;
  SimShareSheet shareSheet;
  SimJavaBridge java;
  SimDocumentOpener documents{device, java};
  SimWallClock clock;
};

}  // namespace orv

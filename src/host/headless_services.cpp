#include "host/headless_services.h"

#include <chrono>

#include "engine/services/app_context.h"

namespace orv {
namespace {

// Downloads may write only inside the data folder, as the file system may.
CurlHttpOptions InFolders(CurlHttpOptions options, const std::string& dataDir) {
  options.folders = AppFolders({dataDir});
  return options;
}

}  // namespace

HeadlessServices::HeadlessServices(SimDeviceOptions device, ScreenCapture* capture, CurlHttpOptions httpOptions,
                                   ArKit* ar)
    : sim(std::move(device)),
      files(AppFolders({sim.device.AppDataDir()})),
      http(InFolders(std::move(httpOptions), sim.device.AppDataDir())),
      capture_(capture ? capture : &sim.capture),
      ar_(ar ? ar : &sim.ar) {}

void HeadlessServices::AttachTo(Runtime& runtime) {
  runtime.Context().InstallServices({.device = &sim.device, .files = &files, .freeSpace = &sim.freeSpace,
                                     .http = &http, .packages = &packages, .xr = &sim.xr, .ar = ar_,
                                     .capture = capture_, .codecs = &codecs, .gallery = &sim.gallery,
                                     .shareSheet = &sim.shareSheet, .documents = &sim.documents, .clock = &sim.clock, .pdf = &pdf,
                                     .printer = &printer});
  // Simulated time would otherwise race the real transfers: a loopback request finishes before
  // the next frame, and only a slow or stalled one leaves it after this wait.
  runtime.AddFrameStep(FramePhase::Services, [this] {
    http.Settle(std::chrono::milliseconds(100));
    http.Poll();
    pdf.Settle(std::chrono::seconds(5));
  });
}

}  // namespace orv

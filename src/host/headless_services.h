// The services of a headless run: the simulated device services, with real files, HTTP, content
// packages, image codecs and PDF pages, installed into a runtime's context. The headless host and the tests
// that load the whole sample development share it.
#pragma once

#include "backends/linux/http_curl.h"
#include "backends/linux/linux_file_system.h"
#include "backends/linux/linux_image_codecs.h"
#include "backends/linux/package_zip.h"
#include "backends/linux/cairo_document.h"
#include "backends/linux/poppler_pdf.h"
#include "backends/sim/sim_platform.h"
#include "engine/core/runtime.h"

namespace orv {

class HeadlessServices {
 public:
  // `capture` replaces the simulated screen capture (real frames when rendering).
  // `ar` replaces the simulated AR kit (a camera).
  explicit HeadlessServices(SimDeviceOptions device, ScreenCapture* capture = nullptr, CurlHttpOptions http = {},
                            ArKit* ar = nullptr);
  HeadlessServices(const HeadlessServices&) = delete;
  HeadlessServices& operator=(const HeadlessServices&) = delete;

  // Installs the services into the runtime's context (they must outlive the runtime) and polls
  // the HTTP client in step 1 of every frame.
  void AttachTo(Runtime& runtime);

  SimPlatform sim;
  LinuxFileSystem files;
  CurlHttpClient http;
  LinuxImageCodecs codecs;
  ZipPackageLoader packages;
  PopplerPdfRenderer pdf;
  CairoDocumentWriter printer;

 private:
  ScreenCapture* capture_;
  ArKit* ar_;
};

}  // namespace orv

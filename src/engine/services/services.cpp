/*
 * Keeps one set of platform services for the whole process and hands them out by reference.
 * InstallServices replaces the set and moves the AR kit's listener along with it; the accessors
 * read the current set on each call, so they must come after it. The set holds plain pointers and
 * nothing here deletes what they point to, so the host keeps the services alive while they are in
 * use.
 */
#include "engine/services/services.h"

#include <cstdio>
#include <cstdlib>

#include "engine/xr/image_target.h"
#include "platform/ar.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/content_package.h"
#include "platform/device.h"
#include "platform/file_system.h"
#include "platform/free_space.h"
#include "platform/java_bridge.h"
#include "platform/xr.h"

namespace orv {
namespace {

Services installed;

// Prints which service is absent and aborts, so callers never receive a null.
template <class T>
T& Required(T* service, const char* name) {
  if (!service) {
    std::fprintf(stderr, "Services: no %s installed; the host must install one before the features use it\n", name);
    std::abort();
  }
  return *service;
}

}  // namespace

void InstallServices(const Services& services) {
  // Done while the old pointer is still at hand: a kit being replaced would otherwise go on
  // reporting to the listener alongside the new one.
  if (installed.ar && installed.ar != services.ar) installed.ar->SetListener(nullptr);
  installed = services;
  if (installed.ar) installed.ar->SetListener(&ImageTargetTracking());
}

// Hands out the set unchecked, for callers that can do without a service and test its pointer
// themselves.
const Services& InstalledServices() { return installed; }

Device& GetDevice() { return Required(installed.device, "device"); }
FileSystem& GetFiles() { return Required(installed.files, "file system"); }
FreeSpace& GetFreeSpace() { return Required(installed.freeSpace, "free-space query"); }
HttpClient& GetHttp() { return Required(installed.http, "HTTP client"); }
ContentPackageLoader& GetContentPackages() { return Required(installed.packages, "content-package loader"); }
XrDevices& GetXr() { return Required(installed.xr, "XR device layer"); }
ArKit& GetAr() { return Required(installed.ar, "AR kit"); }
ScreenCapture& GetScreenCapture() { return Required(installed.capture, "screen capture"); }
ImageCodecs& GetImageCodecs() { return Required(installed.codecs, "image codecs"); }
Gallery& GetGallery() { return Required(installed.gallery, "gallery"); }
ShareSheet& GetShareSheet() { return Required(installed.shareSheet, "share sheet"); }
JavaBridge& GetJavaBridge() { return Required(installed.java, "Java bridge"); }
WallClock& GetWallClock() { return Required(installed.clock, "wall clock"); }

}  // namespace orv

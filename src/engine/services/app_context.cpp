/*
 * Ties the installed services to the code that uses them. An accessor looks up the current
 * context's set at the time of the call and turns the stored pointer into a reference, or ends the
 * program when it is null, so InstallServices has to run first. The context also lends its image
 * target registry to the AR kit as listener, and takes it back when the kit is replaced or the
 * context ends.
 */
#include "engine/services/app_context.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ar.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/content_package.h"
#include "platform/device.h"
#include "platform/printed_document.h"
#include "platform/file_system.h"
#include "platform/free_space.h"
#include "platform/opener.h"
#include "platform/settings.h"

namespace orv {
namespace {

// Returns a reference so that callers need no null test. The check is no assert, so it also holds
// in builds with NDEBUG.
template <class T>
T& Required(T* service, const char* name) {
  if (!service) {
    std::fprintf(stderr, "Services: no %s installed; the host must install one before the features use it\n", name);
    std::abort();
  }
  return *service;
}

const Services& Installed() { return CurrentContext().InstalledServices(); }

}  // namespace

AppContext::~AppContext() {
  // The registry is a member and is destroyed right after this body, while the kit lives on;
  // without the reset the kit would keep a dangling listener.
  if (services_.ar) services_.ar->SetListener(nullptr);
}

void AppContext::InstallServices(const Services& services) {
  // Must come before the assignment, which overwrites the pointer to the old kit. Installing the
  // same kit again skips this and merely sets the same listener once more.
  if (services_.ar && services_.ar != services.ar) services_.ar->SetListener(nullptr);
  services_ = services;
  if (services_.ar) services_.ar->SetListener(&imageTargets_);
}

// Unlike GetXr(), this takes a missing XR layer as an answer, false, and does not abort.
bool AppContext::XrStereoOn() const { return services_.xr && services_.xr->StereoEnabled(); }

// ---- platform API -------------------------------------------------------------------------

Device& GetDevice() { return Required(Installed().device, "device"); }
FileSystem& GetFiles() { return Required(Installed().files, "file system"); }
FreeSpace& GetFreeSpace() { return Required(Installed().freeSpace, "free-space query"); }
HttpClient& GetHttp() { return Required(Installed().http, "HTTP client"); }
ContentPackageLoader& GetContentPackages() { return Required(Installed().packages, "content-package loader"); }
XrDevices& GetXr() { return Required(Installed().xr, "XR device layer"); }
ArKit& GetAr() { return Required(Installed().ar, "AR kit"); }
ScreenCapture& GetScreenCapture() { return Required(Installed().capture, "screen capture"); }
ImageCodecs& GetImageCodecs() { return Required(Installed().codecs, "image codecs"); }
Gallery& GetGallery() { return Required(Installed().gallery, "gallery"); }
ShareSheet& GetShareSheet() { return Required(Installed().shareSheet, "share sheet"); }
DocumentOpener& GetDocumentOpener() { return Required(Installed().documents, "document opener"); }
WallClock& GetWallClock() { return Required(Installed().clock, "wall clock"); }
PdfRenderer& GetPdfRenderer() { return Required(Installed().pdf, "PDF renderer"); }
DocumentWriter& GetDocumentWriter() { return Required(Installed().printer, "document writer"); }

const std::string& ContentServerAddress() { return CurrentContext().settings.contentServerAddress; }

}  // namespace orv

// What a run of the app works with besides its scene: the platform services its host installed,
// the app's settings and the image targets the AR kit reports to. The runtime owns one
// (Runtime::Context()), so all of it comes and goes with the run that uses it; the platform API's accessors (GetDevice(),
// GetFiles() ..., ContentServerAddress()) read the current runtime's. A missing service is a
// wiring fault of the host and stops the program with its name.
#pragma once

#include <string>

#include "engine/services/services.h"
#include "engine/services/image_target_registry.h"
#include "platform/xr.h"

namespace orv {

struct AppSettings {
  // The content server's base address (scheme, host and port, no trailing "/"), from which
  // every controller's own server setting takes its default when the controller is made. The
  // host names it before the first scene loads (host/content_serving.h); the engine has none.
  std::string contentServerAddress;
  ViewerProfile viewerProfile;  // the cardboard viewer the stereo view is made for
};

class AppContext {
 public:
  AppContext() = default;
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // Replaces the whole set; the services must outlive the context. Connects the AR kit's
  // reports to ImageTargets().
  void InstallServices(const Services& services);
  const Services& InstalledServices() const { return services_; }
  // A viewer device is loaded and its stereo rendering is on.
  bool XrStereoOn() const;
  // What the AR kit reports to: the run's image targets.
  ImageTargetRegistry& ImageTargets() { return imageTargets_; }

  AppSettings settings;

 private:
  Services services_;
  ImageTargetRegistry imageTargets_;
};

// The current runtime's.
AppContext& CurrentContext();

}  // namespace orv

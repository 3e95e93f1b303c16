// The simulated device's document opener: as the platform kind it plays has it, the Android
// view request over the simulated Java bridge, or the simulated URL opener.
#pragma once

#include "backends/android/android_document_opener.h"
#include "backends/sim/sim_device.h"
#include "engine/services/url_document_opener.h"

namespace orv {

class SimDocumentOpener : public DocumentOpener {
 public:
  SimDocumentOpener(SimDevice& device, JavaBridge& java) : url(device), android(java), device_(device) {}
  int32_t SystemVersion() override { return Current().SystemVersion(); }
  OpenRequest OpenDocument(const std::string& address, std::string_view mimeType) override {
    return Current().OpenDocument(address, mimeType);
  }

  UrlDocumentOpener url;
  AndroidDocumentOpener android;

 private:
  // Asked at each call: tests change the kind between scenes.
  DocumentOpener& Current() {
    if (device_.Platform() == PlatformKind::Android) return android;
    return url;
  }
  SimDevice& device_;
};

}  // namespace orv

// Documents on a desktop and on iOS: the path or address goes to the device's URL opener, which
// finds the viewer for the type itself. These systems have no version that changes how.
#pragma once

#include "platform/device.h"

namespace orv {

class UrlDocumentOpener : public DocumentOpener {
 public:
  explicit UrlDocumentOpener(Device& device) : device_(device) {}
  int32_t SystemVersion() override { return 0; }
  OpenRequest OpenDocument(const std::string& address, std::string_view) override { return device_.OpenUrl(address); }

 private:
  Device& device_;
};

}  // namespace orv

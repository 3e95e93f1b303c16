#include "engine/services/settings.h"

namespace orv {
namespace {

// Until a host says otherwise: a content server started by hand with `orvanta-serve DIR --port 8080`.
std::string& Address() {
  static std::string address = "http://localhost:8080";
  return address;
}

ViewerProfile& Profile() {
  static ViewerProfile profile;
  return profile;
}

}  // namespace

const std::string& ContentServerAddress() { return Address(); }
const ViewerProfile& CurrentViewerProfile() { return Profile(); }
void SetViewerProfile(const ViewerProfile& profile) { Profile() = profile; }

void SetContentServerAddress(std::string address) { Address() = std::move(address); }

}  // namespace orv

/*
 * Swaps the main menu for a panel with the catalogue's address, and asks the device to open the
 * catalogue's map link. Both texts come from the catalogue, which must be set before the scene
 * starts.
 */
#include "siteplan/location_manager.h"

#include "app/message_panels.h"
#include "platform/device.h"
#include "platform/log.h"

namespace orv {

ORV_REGISTER_COMPONENT(LocationManager);

namespace {
constexpr const char* kNotOpened = "The map could not be opened";
}  // namespace

void LocationManager::OnSceneStart() {
  panelLocation->SetActive(false);
  txtAddress->text = catalogue->address;
}

void LocationManager::ButtonLocation() {
  panelMainMenu->SetActive(false);
  panelLocation->SetActive(true);
}

void LocationManager::ButtonBackLocation() {
  panelLocation->SetActive(false);
  panelMainMenu->SetActive(true);
}

void LocationManager::ButtonOpenMaps() { StartTask(*this, OpenMaps(catalogue->mapsAddress)); }

Task LocationManager::OpenMaps(std::string address) {
  OpenRequest request = address.rfind("https://", 0) == 0 ? GetDevice().OpenUrl(address)
                                                          : OpenRequest::Answered(OpenOutcome::Refused, "not an https address");
  co_await request;
  if (request.Outcome() == OpenOutcome::Opened) {
    Log("Location: opened " + Excerpt(address));
    co_return;
  }
  Log("Location: \"" + Excerpt(address) + "\" was not opened: " + request.Error());
  ShowNotification(*panelNotification, *txtNotification, kNotOpened);
}

}  // namespace orv

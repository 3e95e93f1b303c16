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

void LocationManager::ButtonOpenMaps() {
  const std::string& address = catalogue->mapsAddress;
  if (address.rfind("https://", 0) == 0 && GetDevice().OpenUrl(address)) {
    Log("Location: opened " + address);
    return;
  }
  Log("Location: \"" + address + "\" was not opened");
  ShowNotification(*panelNotification, *txtNotification, kNotOpened);
}

}  // namespace orv

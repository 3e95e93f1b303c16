// LocationManager: the Location screen of the main menu: the development's location picture and
// address from the site plan's catalogue, and "Open in maps", which hands the catalogue's https
// maps address to the system's opener.
#pragma once

#include <string>

#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "siteplan/site_plan_catalogue.h"

namespace orv {

class LocationManager : public Component {
  ORV_COMPONENT(LocationManager)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("catalogue", catalogue);
    v.Field("panelMainMenu", panelMainMenu);
    v.Field("panelLocation", panelLocation);
    v.Field("txtAddress", txtAddress);
    v.Field("panelNotification", panelNotification);
    v.Field("txtNotification", txtNotification);
    v.Handler("ButtonLocation", &LocationManager::ButtonLocation);
    v.Handler("ButtonBackLocation", &LocationManager::ButtonBackLocation);
    v.Handler("ButtonOpenMaps", &LocationManager::ButtonOpenMaps);
  }

  void OnSceneStart() override;
  void ButtonLocation();
  void ButtonBackLocation();
  void ButtonOpenMaps();
  Task OpenMaps(std::string address);

  Ref<SitePlanCatalogue> catalogue;
  Ref<Object> panelMainMenu;
  Ref<Object> panelLocation;
  Ref<Text> txtAddress;
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;
};

}  // namespace orv

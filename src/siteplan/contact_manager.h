// ContactManager: the Contact screen of the main menu. The sales gallery's phone, WhatsApp and
// e-mail addresses come from a link list on the content server (fetched at start, asked again
// every 3 s of real time until it arrives); each button hands its address to the system's opener.
// Asked from a unit's card, the unit's code goes into the message and back returns to the card.
//
// Only tel:, mailto: and web addresses of the expected form are opened; anything else from the
// server leaves its button out of use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace orv {

class ContactManager : public Component {
  ORV_COMPONENT(ContactManager)

 public:
  static constexpr const char* kServerPath = "/OrvantaSelu/SitePlan/";
  static constexpr const char* kListName = "contact.txt";
  static constexpr double kRetrySeconds = 3;
  static constexpr size_t kMaxAddressBytes = 512;

  template <class V> void Reflect(V& v) {
    v.Field("panelMainMenu", panelMainMenu);
    v.Field("panelContact", panelContact);
    v.Field("txtContactUnit", txtContactUnit);
    v.Field("listBtnContact", listBtnContact);
    v.Field("listContactAddress", listContactAddress);
    v.Field("panelNotification", panelNotification);
    v.Field("txtNotification", txtNotification);
    v.Field("UrlServer", UrlServer);
    v.Field("unitCode", unitCode);
    v.Field("panelReturn", panelReturn);
    v.Handler("ButtonContact", &ContactManager::ButtonContact);
    v.Handler("ButtonBackContact", &ContactManager::ButtonBackContact);
    v.Handler("ButtonContactLink", &ContactManager::ButtonContactLink);
  }

  void OnCreate() override;
  void OnSceneStart() override;

  // From the main menu: no unit, back to the menu.
  void ButtonContact();
  // From a unit's card: the message names the unit; `returnTo` gives way and comes back on back.
  void ButtonContactUnit(const std::string& code, Ref<Object> returnTo);
  void ButtonBackContact();
  // 0 phone, 1 WhatsApp, 2 e-mail: the list's entry in that place.
  void ButtonContactLink(int32_t no);
  Task GetContact();
  Task OpenAddress(std::string address);

  // The address opened for entry `no`, with the unit's code in the message where the kind takes one.
  std::string AddressWithMessage(int32_t no) const;

  Ref<Object> panelMainMenu;
  Ref<Object> panelContact;
  Ref<Text> txtContactUnit;
  std::vector<Ref<Button>> listBtnContact;
  std::vector<std::string> listContactAddress;  // from the server; "" when out of use
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;
  std::string UrlServer = ContentServerAddress() + kServerPath;
  std::string unitCode;    // "" when asked from the menu
  Ref<Object> panelReturn;  // where back goes; the main menu when none

 private:
  void UpdateButtons();
  void Notify(const std::string& message);
};

}  // namespace orv

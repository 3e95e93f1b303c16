// The link buttons of each tower: the link list of every tower fetched from the content server
// at start (retried every 3 s of real time until it arrives), each button's state and look,
// opening a button's address with the system, and the message when it cannot be opened.
//
// Does not: check an address before opening it, or fetch a tower again once its list arrived.
// Which tower is on screen is told by the authored controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace orv {

ORV_ENUM(StatusLink, Success, NoConnection, ServerMaintenance, NotUsing)

class AccessLinkManager : public Component {
  ORV_COMPONENT(AccessLinkManager)

 public:
  static constexpr const char* kServerPath = "/OrvantaSelu/AccessLink/";
  static constexpr double kRetrySeconds = 3;
  static constexpr const char* kNetworkMessage = "Network error. please check your internet connection";
  static constexpr const char* kMaintenanceMessage = "Server on maintenance, please try again later";
  static constexpr const char* kNotOpenedMessage = "The link could not be opened";

  struct AccessLinkButton {
    std::string AccessName;
    std::string ResultAccess;
    StatusLink status = StatusLink::Success;
    Ref<Object> objButton;
    Ref<PanelGroup> imgGroupButton;
    template <class V> void Reflect(V& v) {
      v.Field("AccessName", AccessName);
      v.Field("ResultAccess", ResultAccess);
      v.Field("status", status);
      v.Field("objButton", objButton);
      v.Field("imgGroupButton", imgGroupButton);
    }
  };

  struct TowerAccessLink {
    std::string AccessLinkName;
    std::string AccessPhp;
    std::vector<AccessLinkButton> ButtonLink;  // in the order of the list entries
    template <class V> void Reflect(V& v) {
      v.Field("AccessLinkName", AccessLinkName);
      v.Field("AccessPhp", AccessPhp);
      v.Field("ButtonLink", ButtonLink);
    }
  };

  template <class V> void Reflect(V& v) {
    v.Field("ListAccessLink", ListAccessLink);
    v.Field("targetNoList", targetNoList);
    v.Field("UrlServer", UrlServer);
    v.Field("panelNotification", panelNotification);
    v.Field("txtNotification", txtNotification);
    v.Handler("UpdateTargetNoList", &AccessLinkManager::UpdateTargetNoList);
    v.Handler("UpdateButtonAccessLink", &AccessLinkManager::UpdateButtonAccessLink);
    v.Handler("ButtonAccessLink", &AccessLinkManager::ButtonAccessLink);
    v.Handler("SetButtonAccessLink", &AccessLinkManager::SetButtonAccessLink);
    v.Handler("SetButton", &AccessLinkManager::SetButton);
    v.Handler("SendMessageNotification", &AccessLinkManager::SendMessageNotification);
  }

  // Every tower's fetch starts before other start-up, side by side.
  void OnCreate() override;

  void UpdateTargetNoList(int32_t nolist);
  // Refreshes the tower's buttons when it is the tower on screen.
  void UpdateButtonAccessLink(int32_t nolist);
  void ButtonAccessLink(int32_t noButtonAccesLink);
  Task GetAccessLink(int32_t nolist);
  // Every button shown; full alpha for a link, half for the rest.
  void SetButtonAccessLink(int32_t nolist);
  void SetButton(int32_t nolist, int32_t nobutton, float alpha, bool active);
  // At once, then one frame; there is no gradual fade.
  Task ChangeCollor(Ref<PanelGroup> targetImage, float alpha);
  void SendMessageNotification(std::string message);

  std::vector<TowerAccessLink> ListAccessLink;
  int32_t targetNoList = 0;
  std::string UrlServer = ContentServerAddress() + kServerPath;
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;

 private:
  TowerAccessLink* Tower(int32_t nolist, const char* caller);
  void MarkFailed(int32_t nolist, StatusLink status);
  // Hands the address to the system and says so when the system answers that it cannot.
  Task OpenLink(std::string address);
};

}  // namespace orv

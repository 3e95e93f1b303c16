/*
 * Fetches one list of link addresses per tower and turns each entry into the state of the button
 * at the same position. A button's status then decides both its look and what a press does: open
 * the address or show a message. Fetches for the towers run as separate tasks and share
 * ListAccessLink, while targetNoList selects the tower that presses act on and that is redrawn
 * when an answer or failure comes in. A failed fetch marks its tower's buttons, waits, and starts
 * a new task for the same index, with no limit on the number of attempts.
 */
#include "promotions/access_link_manager.h"

#include <utility>

#include "app/message_panels.h"
#include "platform/device.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/text_list.h"
#include "platform/web_address.h"

namespace orv {

ORV_REGISTER_COMPONENT(AccessLinkManager);

void AccessLinkManager::OnCreate() {
  for (int32_t i = 0; i < int32_t(ListAccessLink.size()); ++i) StartTask(*this, GetAccessLink(i));
}

// Indices come from authored bindings; a wrong one is logged and ignored.
AccessLinkManager::TowerAccessLink* AccessLinkManager::Tower(int32_t nolist, const char* caller) {
  if (nolist >= 0 && size_t(nolist) < ListAccessLink.size()) return &ListAccessLink[size_t(nolist)];
  Log(std::string("AccessLink: ") + caller + ": no tower " + std::to_string(nolist));
  return nullptr;
}

// Stored unchecked and without a redraw; a wrong index is logged by Tower() at the next press.
void AccessLinkManager::UpdateTargetNoList(int32_t nolist) { targetNoList = nolist; }

// Does not switch towers: with targetNoList 0, a call with 1 does nothing, so UpdateTargetNoList
// has to come first.
void AccessLinkManager::UpdateButtonAccessLink(int32_t nolist) {
  if (nolist == targetNoList) SetButtonAccessLink(nolist);
}

// Indexes the list without a check, so the caller must have validated nolist since its last wait.
// Buttons that are NotUsing keep that status, which lets the next attempt still skip them.
void AccessLinkManager::MarkFailed(int32_t nolist, StatusLink status) {
  for (AccessLinkButton& button : ListAccessLink[size_t(nolist)].ButtonLink)
    if (button.status != StatusLink::NotUsing) button.status = status;
  if (nolist == targetNoList) SetButtonAccessLink(nolist);
}

// The tower is read by index after every wait: the list may have been changed meanwhile.
Task AccessLinkManager::GetAccessLink(int32_t nolist) {
  if (!Tower(nolist, "GetAccessLink")) co_return;
  WebRequest request = GetHttp().Get(UrlServer + ListAccessLink[size_t(nolist)].AccessPhp);
  co_await request;
  // Looked up only now because a pointer taken before the wait could dangle if the list had been
  // resized.
  TowerAccessLink* tower = Tower(nolist, "GetAccessLink");
  if (!tower) co_return;
  if (request.Succeeded()) {
    // Buttons beyond the last entry get no link: they are out of use like an empty entry.
    std::vector<std::string> entries = SplitList(request.Text());
    for (size_t j = 0; j < tower->ButtonLink.size(); ++j) {
      AccessLinkButton& button = tower->ButtonLink[j];
      // A skipped button still uses up its position: with entries A, B, C and button 1 out of use,
      // button 2 gets C.
      if (button.status == StatusLink::NotUsing) continue;
      button.ResultAccess = j < entries.size() ? entries[j] : std::string();
      // Also replaces a NoConnection or ServerMaintenance left by an earlier attempt, so a late
      // answer brings the buttons back.
      button.status = button.ResultAccess.empty() ? StatusLink::NotUsing : StatusLink::Success;
      // Only web addresses reach the system's opener: a file, a program or an option from a
      // server leaves the button out of use.
      if (button.status == StatusLink::Success && !IsWebAddress(button.ResultAccess)) {
        Log("AccessLink: tower " + std::to_string(nolist) + " button " + std::to_string(j) + ": \"" +
            Excerpt(button.ResultAccess) + "\" is not a web address; the button is out of use");
        button.status = StatusLink::NotUsing;
      }
    }
    if (nolist == targetNoList) SetButtonAccessLink(nolist);
    co_return;
  }
  if (request.Outcome() == RequestOutcome::ServerFailure) {
    Log("AccessLink: tower " + std::to_string(nolist) + " answered " + std::to_string(request.StatusCode()) + " " +
        request.Error() + "; asking again in 3 s");
    MarkFailed(nolist, StatusLink::ServerMaintenance);
  } else {
    Log("AccessLink: tower " + std::to_string(nolist) + " failed: " + request.Error() + "; asking again in 3 s");
    MarkFailed(nolist, StatusLink::NoConnection);
  }
  co_await RealSeconds(kRetrySeconds);
  // A new task checks the index and builds the URL afresh, so changes made to the list during the
  // wait are respected.
  StartTask(*this, GetAccessLink(nolist));
}

void AccessLinkManager::SetButtonAccessLink(int32_t nolist) {
  TowerAccessLink* tower = Tower(nolist, "SetButtonAccessLink");
  if (!tower) return;
  // Buttons without a link stay active at half alpha, so a press on one still reaches
  // ButtonAccessLink and gets its message.
  for (size_t j = 0; j < tower->ButtonLink.size(); ++j)
    SetButton(nolist, int32_t(j), tower->ButtonLink[j].status == StatusLink::Success ? 1.f : 0.5f, true);
}

void AccessLinkManager::SetButton(int32_t nolist, int32_t nobutton, float alpha, bool active) {
  TowerAccessLink* tower = Tower(nolist, "SetButton");
  if (!tower) return;
  if (nobutton < 0 || size_t(nobutton) >= tower->ButtonLink.size()) {
    Log("AccessLink: SetButton: tower " + std::to_string(nolist) + " has no button " + std::to_string(nobutton));
    return;
  }
  AccessLinkButton& button = tower->ButtonLink[size_t(nobutton)];
  // Either reference may be empty; that part of the update is then left out.
  if (button.imgGroupButton) StartTask(*this, ChangeCollor(button.imgGroupButton, alpha));
  if (button.objButton) button.objButton->SetActive(active);
}

Task AccessLinkManager::ChangeCollor(Ref<PanelGroup> targetImage, float alpha) {
  if (targetImage) targetImage->alpha = alpha;
  co_await NextFrame();
}

// The argument counts buttons within the tower at targetNoList, not across all towers.
void AccessLinkManager::ButtonAccessLink(int32_t noButtonAccesLink) {
  TowerAccessLink* tower = Tower(targetNoList, "ButtonAccessLink");
  if (!tower) return;
  if (noButtonAccesLink < 0 || size_t(noButtonAccesLink) >= tower->ButtonLink.size()) {
    Log("AccessLink: tower " + std::to_string(targetNoList) + " has no button " + std::to_string(noButtonAccesLink));
    return;
  }
  const AccessLinkButton& button = tower->ButtonLink[size_t(noButtonAccesLink)];
  switch (button.status) {
    case StatusLink::Success:
      // The opener takes the address as one argument and refuses one that reads as an option.
      StartTask(*this, OpenLink(button.ResultAccess));
      return;
    case StatusLink::NoConnection:
      SendMessageNotification(Translate(kNetworkMessage));
      return;
    case StatusLink::ServerMaintenance:
    case StatusLink::NotUsing:
      SendMessageNotification(Translate(kMaintenanceMessage));
      return;
  }
}

// Takes the address by value: the task keeps its own copy while it waits, even if the button's
// entry changes meanwhile.
Task AccessLinkManager::OpenLink(std::string address) {
  OpenRequest request = GetDevice().OpenUrl(address);
  co_await request;
  if (request.Outcome() == OpenOutcome::Opened) {
    Log("AccessLink: opened " + Excerpt(address));
    co_return;
  }
  Log("AccessLink: the system refused to open \"" + Excerpt(address) + "\": " + request.Error());
  SendMessageNotification(Translate(kNotOpenedMessage));
}

// Needs panelNotification and txtNotification bound in the scene, as both are dereferenced here.
void AccessLinkManager::SendMessageNotification(std::string message) {
  ShowNotification(*panelNotification, *txtNotification, std::move(message));
}

}  // namespace orv

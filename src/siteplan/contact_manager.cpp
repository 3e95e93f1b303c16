/*
 * Fetches the list of addresses, blanks those that fail the address check, and opens the one
 * belonging to a pressed button. An address and its button share an index, and UpdateButtons
 * brings the buttons in line with the list at scene start and after a successful fetch.
 * ButtonContact and ButtonContactUnit set unitCode and panelReturn together; these decide the
 * message added to an address and where back leads.
 */
#include "siteplan/contact_manager.h"

#include <utility>

#include "app/message_panels.h"
#include "platform/device.h"
#include "platform/http.h"
#include "platform/language.h"
#include "platform/log.h"
#include "platform/text_list.h"
#include "platform/web_address.h"

namespace orv {

ORV_REGISTER_COMPONENT(ContactManager);

namespace {

// Every text this screen shows, in one place.
namespace words {
constexpr const char* kAboutUnit = UserText("About unit {code}");
constexpr const char* kGeneral = UserText("The sales gallery is glad to help");
constexpr const char* kMessage = UserText("Hello, I would like to know more about unit {code}.");
constexpr const char* kSubject = UserText("Unit {code}");
constexpr const char* kNotReady = UserText("Contact details are not available yet, please try again later");
constexpr const char* kNotOpened = UserText("The link could not be opened");
}  // namespace words

bool Openable(const std::string& address) { return IsWebAddress(address) || IsContactAddress(address); }

}  // namespace

void ContactManager::OnCreate() { StartTask(*this, GetContact()); }

void ContactManager::OnSceneStart() {
  panelContact->SetActive(false);
  // The fetch may still be under way, and buttons without an address stay disabled until it ends.
  UpdateButtons();
}

void ContactManager::Notify(const std::string& message) { ShowNotification(*panelNotification, *txtNotification, message); }

void ContactManager::UpdateButtons() {
  for (size_t i = 0; i < listBtnContact.size(); ++i)
    if (listBtnContact[i]) listBtnContact[i]->interactable = i < listContactAddress.size() && !listContactAddress[i].empty();
}

void ContactManager::ButtonContact() {
  // Without this, a message opened from the menu would still name the unit of an earlier visit.
  unitCode.clear();
  panelReturn = panelMainMenu;
  txtContactUnit->text = Translate(words::kGeneral);
  panelMainMenu->SetActive(false);
  panelContact->SetActive(true);
}

void ContactManager::ButtonContactUnit(const std::string& code, Ref<Object> returnTo) {
  unitCode = code;
  panelReturn = std::move(returnTo);
  txtContactUnit->text = Translate(words::kAboutUnit, {{"code", code}});
  if (panelReturn) panelReturn->SetActive(false);
  panelContact->SetActive(true);
}

void ContactManager::ButtonBackContact() {
  panelContact->SetActive(false);
  (panelReturn ? panelReturn : panelMainMenu)->SetActive(true);
}

std::string ContactManager::AddressWithMessage(int32_t no) const {
  // An index outside the list gives an empty address, which ButtonContactLink reports as not
  // ready.
  if (no < 0 || size_t(no) >= listContactAddress.size()) return {};
  const std::string& address = listContactAddress[size_t(no)];
  if (unitCode.empty() || address.rfind("tel:", 0) == 0) return address;
  const std::string message = Translate(words::kMessage, {{"code", unitCode}});
  // An address that already has a query is extended: one ending in "?lang=id" goes on with
  // "&text=". The texts are encoded so that their spaces and punctuation cannot break up the
  // query.
  const char join = address.find('?') == std::string::npos ? '?' : '&';
  if (address.rfind("mailto:", 0) == 0)
    return address + join + "subject=" + EncodePathSegment(Translate(words::kSubject, {{"code", unitCode}})) + "&body=" + EncodePathSegment(message);
  return address + join + "text=" + EncodePathSegment(message);
}

void ContactManager::ButtonContactLink(int32_t no) {
  const std::string address = AddressWithMessage(no);
  if (address.empty()) return Notify(Translate(words::kNotReady));
  StartTask(*this, OpenAddress(address));
}

// Takes the address by value: the task can outlive the caller's local string, which a reference
// would leave dangling after the co_await.
Task ContactManager::OpenAddress(std::string address) {
  OpenRequest request = IsContactAddress(address) ? GetDevice().OpenContactAddress(address) : GetDevice().OpenUrl(address);
  co_await request;
  if (request.Outcome() == OpenOutcome::Opened) {
    Log("Contact: opened " + Excerpt(address));
    co_return;
  }
  Log("Contact: the system refused to open \"" + Excerpt(address) + "\": " + request.Error());
  Notify(Translate(words::kNotOpened));
}

Task ContactManager::GetContact() {
  WebRequest request = GetHttp().Get(UrlServer + kListName);
  co_await request;
  if (!request.Succeeded()) {
    Log("Contact: the contact list failed: " + std::to_string(request.StatusCode()) + " " + request.Error() +
        "; asking again in 3 s");
    co_await RealSeconds(kRetrySeconds);
    // Each retry is a new task and this one ends, so any number of failures leaves just one fetch
    // waiting.
    StartTask(*this, GetContact());
    co_return;
  }
  // Cleared only after a successful answer; a failed fetch leaves the addresses as they were.
  listContactAddress.clear();
  for (std::string& entry : SplitList(request.Text())) {
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r' || entry.back() == ' ')) entry.pop_back();
    if (!entry.empty() && (entry.size() > kMaxAddressBytes || !Openable(entry))) {
      Log("Contact: \"" + Excerpt(entry) + "\" is not a phone, mail or web address; its button is out of use");
      // Blanked, not removed: dropping entry 1 would move entry 2 to the button of entry 1.
      entry.clear();
    }
    listContactAddress.push_back(std::move(entry));
  }
  UpdateButtons();
}

}  // namespace orv

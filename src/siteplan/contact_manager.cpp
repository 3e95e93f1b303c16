#include "siteplan/contact_manager.h"

#include <utility>

#include "app/message_panels.h"
#include "platform/device.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/web_address.h"

namespace orv {

ORV_REGISTER_COMPONENT(ContactManager);

namespace {

// Every text this screen shows, in one place.
namespace words {
constexpr const char* kAboutUnit = "About unit ";
constexpr const char* kGeneral = "The sales gallery is glad to help";
constexpr const char* kMessageStart = "Hello, I would like to know more about unit ";
constexpr const char* kMessageEnd = ".";
constexpr const char* kSubject = "Unit ";
constexpr const char* kNotReady = "Contact details are not available yet, please try again later";
constexpr const char* kNotOpened = "The link could not be opened";
}  // namespace words

std::vector<std::string> SplitEntries(const std::string& text) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (true) {
    size_t end = text.find(';', start);
    entries.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return entries;
    start = end + 1;
  }
}

bool Openable(const std::string& address) { return IsWebAddress(address) || IsContactAddress(address); }

}  // namespace

void ContactManager::OnCreate() { StartTask(*this, GetContact()); }

void ContactManager::OnSceneStart() {
  panelContact->SetActive(false);
  UpdateButtons();
}

void ContactManager::Notify(const std::string& message) { ShowNotification(*panelNotification, *txtNotification, message); }

void ContactManager::UpdateButtons() {
  for (size_t i = 0; i < listBtnContact.size(); ++i)
    if (listBtnContact[i]) listBtnContact[i]->interactable = i < listContactAddress.size() && !listContactAddress[i].empty();
}

void ContactManager::ButtonContact() {
  unitCode.clear();
  panelReturn = panelMainMenu;
  txtContactUnit->text = words::kGeneral;
  panelMainMenu->SetActive(false);
  panelContact->SetActive(true);
}

void ContactManager::ButtonContactUnit(const std::string& code, Ref<Object> returnTo) {
  unitCode = code;
  panelReturn = std::move(returnTo);
  txtContactUnit->text = words::kAboutUnit + code;
  if (panelReturn) panelReturn->SetActive(false);
  panelContact->SetActive(true);
}

void ContactManager::ButtonBackContact() {
  panelContact->SetActive(false);
  (panelReturn ? panelReturn : panelMainMenu)->SetActive(true);
}

std::string ContactManager::AddressWithMessage(int32_t no) const {
  if (no < 0 || size_t(no) >= listContactAddress.size()) return {};
  const std::string& address = listContactAddress[size_t(no)];
  if (unitCode.empty() || address.rfind("tel:", 0) == 0) return address;
  const std::string message = words::kMessageStart + unitCode + words::kMessageEnd;
  const char join = address.find('?') == std::string::npos ? '?' : '&';
  if (address.rfind("mailto:", 0) == 0)
    return address + join + "subject=" + EncodePathSegment(words::kSubject + unitCode) + "&body=" + EncodePathSegment(message);
  return address + join + "text=" + EncodePathSegment(message);
}

void ContactManager::ButtonContactLink(int32_t no) {
  const std::string address = AddressWithMessage(no);
  if (address.empty()) return Notify(words::kNotReady);
  StartTask(*this, OpenAddress(address));
}

Task ContactManager::OpenAddress(std::string address) {
  OpenRequest request = IsContactAddress(address) ? GetDevice().OpenContactAddress(address) : GetDevice().OpenUrl(address);
  co_await request;
  if (request.Outcome() == OpenOutcome::Opened) {
    Log("Contact: opened " + Excerpt(address));
    co_return;
  }
  Log("Contact: the system refused to open \"" + Excerpt(address) + "\": " + request.Error());
  Notify(words::kNotOpened);
}

Task ContactManager::GetContact() {
  WebRequest request = GetHttp().Get(UrlServer + kListName);
  co_await request;
  if (!request.Succeeded()) {
    Log("Contact: the contact list failed: " + std::to_string(request.StatusCode()) + " " + request.Error() +
        "; asking again in 3 s");
    co_await RealSeconds(kRetrySeconds);
    StartTask(*this, GetContact());
    co_return;
  }
  listContactAddress.clear();
  for (std::string& entry : SplitEntries(request.Text())) {
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r' || entry.back() == ' ')) entry.pop_back();
    if (!entry.empty() && (entry.size() > kMaxAddressBytes || !Openable(entry))) {
      Log("Contact: \"" + Excerpt(entry) + "\" is not a phone, mail or web address; its button is out of use");
      entry.clear();
    }
    listContactAddress.push_back(std::move(entry));
  }
  UpdateButtons();
}

}  // namespace orv

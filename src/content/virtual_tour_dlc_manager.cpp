/*
 * Carries a tour package from the user's question to a wired tour in the catalogue, and back out
 * again. A question stores the tour in targetNoVirtual and shows a confirm button; the
 * confirmation takes no argument and starts a download or deletion task for that stored tour. The
 * download streams the file, checks that it opens, then runs the same two steps as a plain load:
 * BuildFromPackage fills the tour's entry without waiting, and FinishLoad closes the archive and
 * marks the tour ready. ForgetPackage is the reverse of the build and serves both a failed build
 * and a deletion. The paths depend on CheckDevice having run first.
 */
#include "content/virtual_tour_dlc_manager.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "app/main_menu_manager.h"
#include "app/message_panels.h"
#include "content/package_storage.h"
#include "platform/language.h"
#include "platform/content_package.h"
#include "platform/file_system.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/package_entry_names.h"
#include "platform/tour_plan_rooms.h"
#include "tour/tour_plan_sheet.h"
#include "tour/virtual_tour_manager.h"

namespace orv {
namespace {

constexpr const char* kLowDiskSpace = UserText("Low Disk Space. Try to free some space on device");

using Tour = VirtualTourManager::VirtualTour;
using Room = VirtualTourManager::RoomVirtual;

// Lets go of everything a package put into the tour; the move buttons' progress images stay named,
// as they are only ever shown through their own room.
void ForgetPackage(Tour& tour) {
  // The reference is null when the tour was never loaded, as when a package is deleted that was
  // only lying on the device.
  if (tour.objMoveRoomVirtualTour) Destroy(*tour.objMoveRoomVirtualTour);
  // LoadBundle takes a set reference as "already loaded", so without this reset the tour could not
  // be loaded again after a deletion.
  tour.objMoveRoomVirtualTour = nullptr;
  for (Room& room : tour.listRoom) {
    room.objListButtonMoveRoom = nullptr;
    // texRoom gets its two places only during a build, so after a build that failed early the
    // later rooms may still have an empty list, and the loop then does nothing.
    for (auto& texture : room.texRoom) texture = nullptr;
    room.texDepth = nullptr;
    for (auto& move : room.moveRoom) move.btnMoveRoom = nullptr;
  }
  if (tour.planSheet) tour.planSheet->Clear();
}

// The optional floor plan: both entries, one place per room of the catalogue, else no plan.
void TakePlan(ContentPackage& package, const std::string& bundlename, Tour& tour) {
  if (!tour.planSheet) return;
  std::optional<std::string> text = package.TakeText(TourPlanRoomsEntry(bundlename));
  // The picture is only looked for when the text entry was there, so a package lacking either
  // entry ends at the same silent return; only a plan that is present but wrong is logged.
  std::shared_ptr<Texture> picture = text ? package.TakeTexture(TourPlanEntry(bundlename)) : nullptr;
  if (!picture) return;
  std::string error;
  auto rooms = ParsePlanRooms(*text, error);
  // A plan must match the catalogue exactly: 7 places for a tour of 8 rooms gives "places 7 rooms,
  // the tour has 8" and no plan, while the tour itself still loads. Using *rooms further down
  // relies on ParsePlanRooms leaving a text in error whenever it returns none.
  if (rooms && rooms->size() != tour.listRoom.size())
    error = "places " + std::to_string(rooms->size()) + " rooms, the tour has " + std::to_string(tour.listRoom.size());
  if (!error.empty()) {
    Log("Content: " + package.Path() + ": " + TourPlanRoomsEntry(bundlename) + ": " + error + "; the tour shows no plan");
    return;
  }
  tour.planSheet->Fill(std::move(picture), *rooms);
}

// Null past the last child, so callers can test for a missing child instead of indexing out of
// range. Only the upper bound is checked: the index must not be negative.
Object* ChildOf(Object& object, int index) {
  Transform& t = object.GetTransform();
  return index < t.ChildCount() ? &t.GetChild(index).GetObject() : nullptr;
}

// Room i's group is child i of the move-room object; move button j of the room is child 1 of the
// group's child j, its gaze progress image child 2. Each button is wired with the values it has
// now: its authored destination, and its own place in the room for the gaze.
std::string WireRoom(VirtualTourManager& manager, Room& room, Object& group) {
  room.objListButtonMoveRoom = group;
  for (size_t j = 0; j < room.moveRoom.size(); ++j) {
    auto& move = room.moveRoom[j];
    Object* holder = ChildOf(group, int(j));
    Object* carrier = holder ? ChildOf(*holder, 1) : nullptr;
    Object* loading = holder ? ChildOf(*holder, 2) : nullptr;
    Button* button = carrier ? carrier->GetComponent<Button>() : nullptr;
    // A missing holder leaves carrier, loading and button null as well, so this one test covers
    // every gap in the layout. The returned text makes BuildFromPackage drop the whole tour,
    // including buttons wired before this one.
    if (!button || !loading)
      return group.Path() + ": move button " + std::to_string(j) + " needs a child with a button at 1 and a child at 2";
    move.btnMoveRoom = button;
    move.objWorldLoading = loading;
    // The listeners hold copies of this reference and of the numbers, not a reference to move, so
    // they do not depend on listRoom keeping its storage, and they test the manager before each
    // call.
    Ref<VirtualTourManager> tours(manager);
    int32_t destination = move.noRoom;
    auto place = int32_t(j);
    // Listeners are added, not replaced, so wiring the same object twice would move twice per
    // click. Each build works on a fresh instance, which avoids that.
    button->onClick.AddListener([tours, destination] {
      if (tours) tours->ButtonMovingRoom(destination);
    });
    auto* trigger = carrier->GetComponent<EventTrigger>();
    // Not a reason to fail the load: the click listener is already in place, so the button still
    // works without gaze.
    if (!trigger) {
      Log("Content: " + carrier->Path() + " has no pointer-event trigger list, so it cannot be chosen by gaze");
      continue;
    }
    // Gaze passes the button's place and a click passes the destination. With button 0 leading to
    // room 4, a click calls ButtonMovingRoom(4), but gaze calls OnGazeButtonSelectRoom(0).
    trigger->Add(PointerEventType::Enter, [tours, place] {
      if (tours) tours->OnGazeButtonSelectRoom(place);
    });
    trigger->Add(PointerEventType::Exit, [tours] {
      if (tours) tours->OnGazePointerExit();
    });
  }
  // An empty text means the room was wired completely.
  return {};
}

}  // namespace

ORV_REGISTER_COMPONENT(VirtualTourDlcManager);

// ---- questions and confirmations -----------------------------------------------------------

void VirtualTourDlcManager::AskLayout(int32_t noVirtual, const std::string& question, Button& confirm) {
  targetNoVirtual = noVirtual;
  txtLayoutChoice->text = question;
  // The confirm button is recorded with the main menu manager, whose ButtonNoChoice ends this
  // question; the world question keeps its own in targetButtonWorldChoice.
  mainManager->targetButtonChoice = confirm;
  confirm.GetObject().SetActive(true);
  panelLayoutChoice->SetActive(true);
}

void VirtualTourDlcManager::AskWorld(int32_t noVirtual, const std::string& question, Button& confirm) {
  targetNoVirtual = noVirtual;
  VirtualTourManager& tours = *virtualManager;
  tours.StopGazeCoroutine();
  txtWoldChoice->text = question;
  targetButtonWorldChoice = confirm;
  confirm.GetObject().SetActive(true);
  // Placed before it is activated, so the panel does not appear first at its old position.
  tours.SetPositionCanvasMenuVirtualMenu();
  panelWorldChoice->SetActive(true);
  // Started on the tour manager, not on this component, so the scaling task belongs to the object
  // that defines it.
  StartTask(tours, tours.AnimVirtualScaling(Ref<Transform>(panelWorldChoice->GetTransform())));
}

void VirtualTourDlcManager::ButtonDownloadBundleLayout(int32_t noVirtual) {
  AskLayout(noVirtual, Translate("Download {name} Virtual tour ?", {{"name", Translate(NameOf(noVirtual))}}), *btnLaoutYesDownloadBundle);
}

void VirtualTourDlcManager::ButtonDeleteBundleLayout(int32_t novirtual) {
  AskLayout(novirtual, Translate("Delete {name} Virtual 360 ?", {{"name", Translate(NameOf(novirtual))}}), *btnLayoutYesDeleteBundle);
}

void VirtualTourDlcManager::ButtonDownloadBundleWorld(int32_t novirtual360) {
  AskWorld(novirtual360, Translate("Download {name} virtual tour ?", {{"name", Translate(NameOf(novirtual360))}}), *btnWorldYesDownloadBundle);
}

void VirtualTourDlcManager::ButtonDeleteBundleWorld(int32_t novirtual360) {
  AskWorld(novirtual360, Translate("Delete {name} Virtual tour ?", {{"name", Translate(NameOf(novirtual360))}}), *btnWorldYesDeleteBundle);
}

// Closes the world question for a refusal and, called by both world confirmations, for a yes as
// well. The reference is null until the first world question has been asked.
void VirtualTourDlcManager::ButtonNoChoiceWorld() {
  if (targetButtonWorldChoice) targetButtonWorldChoice->GetObject().SetActive(false);
  panelWorldChoice->SetActive(false);
}

void VirtualTourDlcManager::ButtonYesDownloadBundleLayout() {
  const auto& dlc = virtualManager->Tour(targetNoVirtual).dlcVirtual;
  // The paths and the tour number are passed by value, so a question asked about another tour
  // while the download runs does not redirect it.
  StartTask(*this, DownloadBundle(dlc.targetPathServerBundle, dlc.targetPathDeviceBundle, targetNoVirtual));
  mainManager->ButtonNoChoice();
}

void VirtualTourDlcManager::ButtonYesDownloadBundleWorld() {
  virtualManager->StopGazeCoroutine();
  ButtonYesDownloadBundleLayout();
  ButtonNoChoiceWorld();
}

// Does not close the panel here, since DeleteBundle calls ButtonNoChoice itself.
void VirtualTourDlcManager::ButtonYesDeleteBundleLayout() { StartTask(*this, DeleteBundle(targetNoVirtual)); }

void VirtualTourDlcManager::ButtonYesDeleteBundleWorld() {
  virtualManager->StopGazeCoroutine();
  StartTask(*this, DeleteBundle(targetNoVirtual));
  ButtonNoChoiceWorld();
}

// ---- package flows -------------------------------------------------------------------------

Task VirtualTourDlcManager::DownloadBundle(std::string pathServer, std::string pathDevice, int32_t noVirtual) {
  // Keeps two tasks from writing the same device path. A repeated request ends with a log line
  // only, without a message to the user.
  if (Downloading(noVirtual) || !virtualManager->TourNeedsDownload(noVirtual)) {
    Log("Content: the tour package " + pathDevice + " is already on its way or loaded");
    co_return;
  }
  if (!CheckDiskSpace(noVirtual)) co_return;
  // Every way out from here must take the tour off this list again, or Downloading stays true and
  // later downloads of it are refused.
  downloading_.push_back(noVirtual);
  virtualManager->SetButtonState(noVirtual, VirtualTourManager::kDownloading);
  // Streamed into a temporary file beside the device path and renamed into place when complete, so
  // a failed download never leaves a file that would count as on the device.
  WebRequest request = GetHttp().Download(pathServer, pathDevice);
  while (!request.Done()) {
    ShowProgress(noVirtual, request.Progress());
    co_await NextFrame();
  }
  // A copy, because NameOf returns a reference into the catalogue and the name is used across
  // later waits.
  const std::string name = NameOf(noVirtual);
  RequestOutcome outcome = request.Outcome();
  // A transfer that succeeded but left an unusable file is turned into a server failure, so the
  // user gets the maintenance message; the logged status is still that of the request, which may
  // well be a success code.
  if (outcome == RequestOutcome::Success && !KeepDownloadedPackage(pathDevice)) outcome = RequestOutcome::ServerFailure;
  switch (outcome) {
    case RequestOutcome::NetworkFailure:
      Log("Content: " + pathServer + ": " + request.Error());
      SendMessageNotification(Translate("Download {name} virtual tour failed. \n No internet, please check your connection", {{"name", Translate(name)}}));
      break;
    case RequestOutcome::ServerFailure:
      Log("Content: " + pathServer + ": status " + std::to_string(request.StatusCode()) + " " + request.Error());
      SendMessageNotification(Translate("Download {name} virtual tour failed. \n Server maintenance, please try again latter", {{"name", Translate(name)}}));
      break;
    case RequestOutcome::WriteFailure:
      // Most often a full disk; the file was not kept.
      Log("Content: cannot write " + pathDevice + ": " + request.Error());
      WarningDiskFull(noVirtual);
      break;
    default:
      break;
  }
  if (outcome != RequestOutcome::Success) {
    std::erase(downloading_, noVirtual);
    virtualManager->SetButtonState(noVirtual, VirtualTourManager::kNotOnDevice);
    co_return;
  }
  co_await EndOfFrame();
  // No wait lies between this and the build, so no other task can see the tour as neither
  // downloading nor loaded.
  std::erase(downloading_, noVirtual);
  // Loaded before the message, so that it tells whether the tour is now on the device.
  std::shared_ptr<ContentPackage> package =
      BuildFromPackage(pathDevice, virtualManager->Tour(noVirtual).dlcVirtual.BundleName, noVirtual);
  // The earlier check only proved that the archive and manifest can be read; here the entries did
  // not fit the catalogue. BuildFromPackage has already let go of what it took, so the file and
  // the loader's cache can go.
  if (!package) {
    // What the server sent is of no use: its failure, and nothing kept.
    RemovePackageFiles(pathDevice);
    GetContentPackages().ClearCache();
    SendMessageNotification(Translate("Download {name} virtual tour failed. \n Server maintenance, please try again latter", {{"name", Translate(name)}}));
    virtualManager->SetButtonState(noVirtual, VirtualTourManager::kNotOnDevice);
    co_return;
  }
  SendMessageNotification(Translate("Download {name} virtual tour completed", {{"name", Translate(name)}}));
  co_await FinishLoad(std::move(package), noVirtual);
  virtualManager->SetButtonState(noVirtual, VirtualTourManager::kReady);
  request = WebRequest();
  co_await NextFrame();
}

Task VirtualTourDlcManager::LoadBundle(std::string pathdevice, std::string bundlename, int32_t noVirtual) {
  if (virtualManager->Tour(noVirtual).objMoveRoomVirtualTour) {
    // A second copy would stay hidden with its buttons wired.
    Log("Content: tour " + std::to_string(noVirtual) + " is already loaded; " + pathdevice + " is not loaded again");
    co_return;
  }
  std::shared_ptr<ContentPackage> package = BuildFromPackage(pathdevice, bundlename, noVirtual);
  // A failed load leaves the file on the device and shows no message; the reason is in the log.
  if (!package) co_return;
  co_await FinishLoad(std::move(package), noVirtual);
}

std::shared_ptr<ContentPackage> VirtualTourDlcManager::BuildFromPackage(const std::string& pathdevice,
                                                                        const std::string& bundlename,
                                                                        int32_t noVirtual) {
  PackageOpenResult opened = GetContentPackages().Open(pathdevice);
  if (!opened.package) {
    Log("Content: cannot open the tour package " + pathdevice + ": " + opened.error);
    return nullptr;
  }
  std::shared_ptr<ContentPackage> package = opened.package;
  Ref<Template> source = package->TakeTemplate(TourMoveRoomEntry(bundlename));
  if (!source) {
    Log("Failed Load Asset");
    return nullptr;
  }
  VirtualTourManager& tours = *virtualManager;
  Tour& tour = tours.Tour(noVirtual);
  Object& instance = MakeInstance(*source, tours.transListVirtualTour.get());
  // Stored before the rooms are wired, because ForgetPackage finds the instance through this
  // reference when a later room fails.
  tour.objMoveRoomVirtualTour = instance;
  for (size_t i = 0; i < tour.listRoom.size(); ++i) {
    Room& room = tour.listRoom[i];
    // Rooms count from 0 but the texture entries from 1: for room 3, texture 1 goes to texRoom[0]
    // and texture 2 to texRoom[1].
    room.texRoom.resize(2);
    room.texRoom[0] = package->TakeTexture(TourRoomTextureEntry(bundlename, i, 1));
    room.texRoom[1] = package->TakeTexture(TourRoomTextureEntry(bundlename, i, 2));
    // Optional: without it the room offers no measuring.
    room.texDepth = package->KindOf(TourRoomDepthEntry(bundlename, i)) ? package->TakeTexture(TourRoomDepthEntry(bundlename, i)) : nullptr;
    Object* group = ChildOf(instance, int(i));
    std::string problem =
        group ? WireRoom(tours, room, *group) : instance.Path() + ": no room group for room " + std::to_string(i);
    // With 5 rooms in the catalogue and 4 groups in the package, rooms 0 to 3 are wired, room 4
    // finds no group, and all of them are dropped together.
    if (!problem.empty()) {
      // The catalogue expects more than the package holds: nothing of it is kept.
      Log("Content: " + pathdevice + ": " + problem);
      ForgetPackage(tour);
      return nullptr;
    }
  }
  // Taken only after every room has passed; a bad plan does not fail the load.
  TakePlan(*package, bundlename, tour);
  return package;
}

Task VirtualTourDlcManager::FinishLoad(std::shared_ptr<ContentPackage> package, int32_t noVirtual) {
  // The archive stays open through this wait, held by the task's own shared pointer. After a
  // download the button still shows the downloading state until the wait is over.
  co_await Seconds(kLoadSettleSeconds);
  package->Close();
  virtualManager->SetButtonState(noVirtual, VirtualTourManager::kReady);
  co_await NextFrame();
}

// The argument is the bindings' form only: the confirmation set targetNoVirtual, which both
// delete buttons (layout and world) share.
Task VirtualTourDlcManager::DeleteBundle(int32_t /*noVirtualTour*/) {
  const int32_t noVirtual = targetNoVirtual;
  VirtualTourManager& tours = *virtualManager;
  Tour& tour = tours.Tour(noVirtual);
  RemovePackageFiles(tour.dlcVirtual.targetPathDeviceBundle);
  // ForgetPackage leaves the catalogue data alone, so the tour's name and paths remain usable for
  // the message below and for a later download.
  ForgetPackage(tour);
  mainManager->ButtonNoChoice();
  SendMessageNotification(Translate("Delete {name} virtual 360 completed", {{"name", Translate(tour.VirtualTourName)}}));
  virtualManager->SetButtonState(noVirtual, VirtualTourManager::kNotOnDevice);
  // Compares with the tour manager's own targetNoVirtual, not the field of the same name here.
  // Deleting tour 3 while that one is 3 switches to tour 5; while it is 2, the selection stays.
  if (noVirtual == tours.targetNoVirtual) tours.ButtonSelectVirtualTour(kTourAfterDelete);
  // Comes after the tour has let go of its textures and objects, as RemovePackageFiles asks of its
  // caller.
  GetContentPackages().ClearCache();
  co_await NextFrame();
}

// The fraction is shown as opacity, so 0.4 done gives alpha 0.4, on each of the tour's layout
// buttons and its world button; a button may lack the image.
void VirtualTourDlcManager::ShowProgress(int32_t noVirtual, float progress) {
  Tour& tour = virtualManager->Tour(noVirtual);
  for (auto& button : tour.listButtonLayout)
    if (button.ImgProgressDownload) button.ImgProgressDownload->alpha = progress;
  if (tour.listButtonWorld.ImgProgressDownload) tour.listButtonWorld.ImgProgressDownload->alpha = progress;
}

const std::string& VirtualTourDlcManager::NameOf(int32_t noVirtual) const {
  return virtualManager->Tour(noVirtual).VirtualTourName;
}

// ---- paths, space and messages -------------------------------------------------------------

void VirtualTourDlcManager::CheckDevice() {
  // Replaces any values the two fields received through Reflect, so stored paths from another
  // platform have no effect.
  headerpath = PackageFolder();
  tailpath = PackageSuffix();
  PreparePackageFolder(headerpath);
}

std::string VirtualTourDlcManager::SetPathDevice(const std::string& bundlename) const {
  // The folder has no trailing separator, so it is added here, while server already ends in one.
  // On Android a bundle "hall" becomes the folder + "/hall.andro", and on the server
  // "/OrvantaSelu/VirtualTour/hall.andro" after the address.
  return headerpath + "/" + bundlename + tailpath;
}

std::string VirtualTourDlcManager::SetPathServer(const std::string& bundlename) const {
  return server + bundlename + tailpath;
}

bool VirtualTourDlcManager::Downloading(int32_t noVirtual) const {
  return std::find(downloading_.begin(), downloading_.end(), noVirtual) != downloading_.end();
}

// Tests existence only. That is enough for downloads because an incomplete one never gets the
// final name and one that does not open is removed.
bool VirtualTourDlcManager::CheckBundle(const std::string& path) const { return GetFiles().Exists(path); }

bool VirtualTourDlcManager::CheckDiskSpace(int32_t noVirtual) {
  if (MeasureDownloadSpace().enough) return true;
  WarningDiskFull(noVirtual);
  return false;
}

// One warning for every tour: the argument names the refused download for the bindings' form
// and is not shown.
void VirtualTourDlcManager::WarningDiskFull(int32_t /*noVirtual*/) {
  ShowWarning(*panelWarning, *txtWarning, Translate(kLowDiskSpace));
}

void VirtualTourDlcManager::SendMessageNotification(std::string message) {
  ShowNotification(*panelNotification, *txtNotification, std::move(message));
}

}  // namespace orv

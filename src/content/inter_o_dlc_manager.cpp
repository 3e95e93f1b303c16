/*
 * Takes a show unit's package from a question on screen to a loaded model, or to a removed one. A
 * question handler stores the tower and unit in targetNoInterO and targetNoShowUnit; the matching
 * Yes handler has no arguments, reads those two fields and starts a task. DownloadBundle checks
 * space, polls the transfer, builds the catalogue entry through BuildFromPackage and leaves the
 * rest to FinishLoad. DeleteBundle removes the file, the objects and the entry's references to
 * them. CheckDevice must run before a path is composed, since it sets the prefix and suffix.
 */
#include "content/inter_o_dlc_manager.h"

#include "app/main_menu_manager.h"
#include "app/message_panels.h"
#include "content/package_storage.h"
#include "platform/content_package.h"
#include "platform/file_system.h"
#include "platform/http.h"
#include "platform/log.h"
#include "showunit/inter_o_manager.h"

namespace orv {
namespace {

// Shown both when the space check refuses a download and when writing one fails partway.
constexpr const char* kLowDiskSpace = "Low Disk Space. Try to free some Space on Device";

}  // namespace

template <class V> void InterODlcManager::Reflect(V& v) {
  v.Field("interOManager", interOManager);
  v.Field("mainManager", mainManager);
  v.Field("headerpath", headerpath);
  v.Field("tailpath", tailpath);
  v.Field("server", server);
  v.Field("targetNoInterO", targetNoInterO);
  v.Field("targetNoShowUnit", targetNoShowUnit);
  v.Field("panelNotification", panelNotification);
  v.Field("txtNotification", txtNotification);
  v.Field("panelChoice", panelChoice);
  v.Field("txtChoice", txtChoice);
  v.Field("btnYesDeleteBundle", btnYesDeleteBundle);
  v.Field("btnYesDownloadBundle", btnYesDownloadBundle);
  v.Field("panelWarning", panelWarning);
  v.Field("txtWarning", txtWarning);
  v.Handler("UpdateTargetNoInterO", &InterODlcManager::UpdateTargetNoInterO);
  v.Handler("UpdateTargetNoShowUnit", &InterODlcManager::UpdateTargetNoShowUnit);
  v.Handler("ButtonDownloadBundle", &InterODlcManager::ButtonDownloadBundle);
  v.Handler("ButtonYesDownloadBundle", &InterODlcManager::ButtonYesDownloadBundle);
  v.Handler("ButtonDeleteBundle", &InterODlcManager::ButtonDeleteBundle);
  v.Handler("ButtonYesDeleteBundle", &InterODlcManager::ButtonYesDeleteBundle);
  v.Handler("CheckDevice", &InterODlcManager::CheckDevice);
  v.Handler("WarningDiskFull", &InterODlcManager::WarningDiskFull);
  v.Handler("SendMessageNotification", &InterODlcManager::SendMessageNotification);
}
// The template's body is in this source file alone, so other files link against this
// instantiation; a second visitor type would need its own.
template void InterODlcManager::Reflect(Reflector&);

ORV_REGISTER_COMPONENT(InterODlcManager);

void InterODlcManager::OnCreate() {
  CheckDevice();
  targetNoInterO = 0;
}

void InterODlcManager::UpdateTargetNoInterO(int32_t noInterO) { targetNoInterO = noInterO; }

void InterODlcManager::UpdateTargetNoShowUnit(int32_t noShowUnit) { targetNoShowUnit = noShowUnit; }

// ---- questions ------------------------------------------------------------------------------

void InterODlcManager::Ask(std::string question, Button& confirm) {
  // Both questions share one panel: the confirm button activated here decides whether Yes
  // downloads or deletes.
  txtChoice->text = std::move(question);
  mainManager->targetButtonChoice = confirm;
  confirm.GetObject().SetActive(true);
  panelChoice->SetActive(true);
}

void InterODlcManager::ButtonDownloadBundle(int32_t noInterO, int32_t noObject) {
  targetNoInterO = noInterO;
  targetNoShowUnit = noObject;
  const std::string& name = interOManager->ShowUnit(noInterO, noObject).nameShowUnit;
  Ask("Download  \n " + name + " show unit ? ", *btnYesDownloadBundle);
}

void InterODlcManager::ButtonYesDownloadBundle() {
  const auto& bundle = interOManager->ShowUnit(targetNoInterO, targetNoShowUnit).bundleShowUnit;
  // The task takes both paths by value, so it owns its copies while suspended and does not depend
  // on the `bundle` reference.
  StartTask(*this, DownloadBundle(bundle.targetPathServerBundle, bundle.targetPathDeviceBundle, targetNoInterO,
                                  targetNoShowUnit));
  mainManager->ButtonNoChoice();
}

// The bounds come first because the indexing below relies on them. DeleteBundle nulls
// targetObjShowUnit, so a unit already deleted is refused here.
bool InterODlcManager::Deletable(int32_t noInterO, int32_t noShowUnit) const {
  const auto& towers = interOManager->listInterO;
  if (noInterO < 0 || size_t(noInterO) >= towers.size()) return false;
  const auto& units = towers[size_t(noInterO)].listShowUnit;
  if (noShowUnit < 0 || size_t(noShowUnit) >= units.size()) return false;
  return units[size_t(noShowUnit)].IsThisDlc && units[size_t(noShowUnit)].targetObjShowUnit;
}

// The tower in `targetNoInterO` may be left over from an earlier question. The unit whose delete
// button was pressed is a loaded package unit with that number whose delete button is on screen.
std::optional<int32_t> InterODlcManager::TowerOfDeleteButton(int32_t noObject) const {
  // Does no range check of its own: call it only after Deletable has accepted the same tower and
  // unit.
  auto onScreen = [&](int32_t tower) {
    for (const auto& button : interOManager->ShowUnit(tower, noObject).buttonShowUnit)
      if (button.objBtnDelete && button.objBtnDelete->ActiveInTree()) return true;
    return false;
  };
  // The remembered tower wins if its button is visible, then the first match in list order. With 2
  // remembered and only tower 0 showing a delete button for this unit, the result is 0.
  if (Deletable(targetNoInterO, noObject) && onScreen(targetNoInterO)) return targetNoInterO;
  for (int32_t tower = 0; size_t(tower) < interOManager->listInterO.size(); ++tower)
    if (Deletable(tower, noObject) && onScreen(tower)) return tower;
  // With no delete button visible, the remembered tower still counts if its unit is loaded.
  if (Deletable(targetNoInterO, noObject)) return targetNoInterO;
  return std::nullopt;
}

void InterODlcManager::ButtonDeleteBundle(int32_t noObject) {
  std::optional<int32_t> tower = TowerOfDeleteButton(noObject);
  if (!tower) {
    Log("Content: show unit " + std::to_string(noObject) + " of tower " + std::to_string(targetNoInterO) +
        " has no package to delete");
    return;
  }
  // Corrects a left-over tower before the question opens, because the Yes handler reads this field
  // later.
  targetNoInterO = *tower;
  targetNoShowUnit = noObject;
  const std::string& name = interOManager->ShowUnit(targetNoInterO, noObject).nameShowUnit;
  Ask("Delete \n " + name + " show unit ?", *btnYesDeleteBundle);
}

void InterODlcManager::ButtonYesDeleteBundle() { StartTask(*this, DeleteBundle(targetNoInterO, targetNoShowUnit)); }

// ---- download and deletion ----------------------------------------------------------------

Task InterODlcManager::DownloadBundle(std::string pathserver, std::string pathdevice, int32_t noInterO,
                                      int32_t noShowUnit) {
  // Checked before the buttons change, so a refusal leaves them as they were; the check itself
  // shows the warning.
  if (!CheckDiskSpace(noInterO, noShowUnit)) co_return;
  // The last three flags follow the package's state: false, false, true during the transfer; true,
  // false, false after a failure or deletion; false, true, false from FinishLoad.
  interOManager->UpdateButtonInterO(noInterO, noShowUnit, 0.5f, false, false, true);
  // Streamed into a temporary file beside the device path, renamed into place only when complete.
  WebRequest request = GetHttp().Download(pathserver, pathdevice);
  // One poll per frame. The show unit is looked up anew each time, so no reference to it is held
  // across a suspension.
  while (!request.Done()) {
    for (auto& button : interOManager->ShowUnit(noInterO, noShowUnit).buttonShowUnit)
      if (button.ImgProgressDownload) button.ImgProgressDownload->alpha = request.Progress();
    co_await NextFrame();
  }
  const std::string name = interOManager->ShowUnit(noInterO, noShowUnit).nameShowUnit;
  RequestOutcome outcome = request.Outcome();
  // Runs only after a successful transfer. A file that cannot be kept is reported as a server
  // failure, not as a lost connection.
  if (outcome == RequestOutcome::Success && !KeepDownloadedPackage(pathdevice)) outcome = RequestOutcome::ServerFailure;
  switch (outcome) {
    case RequestOutcome::Success:
      break;
    case RequestOutcome::ServerFailure:
      Log("Content: " + pathserver + ": status " + std::to_string(request.StatusCode()) + " " + request.Error());
      SendMessageNotification("Download " + name + " show unit failed. \n Server maintenance, please try again latter");
      interOManager->UpdateButtonInterO(noInterO, noShowUnit, 0.5f, true, false, false);
      co_return;
    case RequestOutcome::WriteFailure:
      // The package could not be written (most often a full device); nothing partial is left.
      Log("Content: " + pathdevice + ": " + request.Error());
      WarningDiskFull(noInterO, noShowUnit);
      interOManager->UpdateButtonInterO(noInterO, noShowUnit, 0.5f, true, false, false);
      co_return;
    // Every outcome not named above is reported as a connection problem. Like the other failures,
    // it sets the buttons back so that the download can be tried again.
    default:
      Log("Content: " + pathserver + ": " + request.Error());
      SendMessageNotification("Download " + name + " show unit failed. \n No internet, please check your connection");
      interOManager->UpdateButtonInterO(noInterO, noShowUnit, 0.5f, true, false, false);
      co_return;
  }
  co_await EndOfFrame();
  // Loaded before the message, so that it tells whether the show unit is now on the device.
  const std::string bundleName = interOManager->ShowUnit(noInterO, noShowUnit).bundleShowUnit.BundleName;
  std::shared_ptr<ContentPackage> package;
  // An empty string means success, with `package` set and still open. On failure BuildFromPackage
  // has left `package` null, and DropBrokenPackage resets the buttons and marker, so only the
  // message remains to be sent.
  if (std::string problem = BuildFromPackage(pathdevice, bundleName, noInterO, noShowUnit, package); !problem.empty()) {
    // What the server sent is of no use: its failure, and nothing kept.
    DropBrokenPackage(pathdevice, noInterO, noShowUnit, problem);
    SendMessageNotification("Download " + name + " show unit failed. \n Server maintenance, please try again latter");
    co_return;
  }
  SendMessageNotification("Download " + name + " show unit complete");
  // FinishLoad takes over the open package and closes it after a short wait. It runs as its own
  // task, so this one does not wait for it, whereas LoadBundleObj does.
  StartTask(*this, FinishLoad(std::move(package), noInterO, noShowUnit));
  request = WebRequest();
  co_await NextFrame();
}

// The arguments are the task's declared form only: the delete button set targetNoShowUnit, and
// the tower is the one on the screen (targetNoInterO).
Task InterODlcManager::DeleteBundle(int32_t /*noInterO*/, int32_t /*noShowUnit*/) {
  const int32_t tower = targetNoInterO;
  const int32_t unit = targetNoShowUnit;
  // Checked again because the unit may have changed since the question: a second Yes finds the
  // model reference already null and only closes the question.
  if (!Deletable(tower, unit)) {
    // Built-in units have no package: their model is never taken away.
    Log("Content: show unit " + std::to_string(unit) + " of tower " + std::to_string(tower) +
        " has no package to delete");
    mainManager->ButtonNoChoice();
    co_return;
  }
  auto& entry = interOManager->ShowUnit(tower, unit);
  RemovePackageFiles(entry.bundleShowUnit.targetPathDeviceBundle);
  // The objects are destroyed while the entry still refers to them; the references are cleared
  // just after.
  if (entry.targetObjShowUnit) Destroy(*entry.targetObjShowUnit);
  if (entry.targetObjPanelInfo) Destroy(*entry.targetObjPanelInfo);
  entry.targetObjShowUnit = nullptr;
  // targetObjMirror keeps its size, which a later package without a floor count is checked
  // against: 5 mirrors and no information objects make TakeAndCheck walk max(5, 0) = 5 levels.
  entry.targetObjInfo.clear();
  entry.hasTargetObjInfo = false;
  entry.targetObjPanelInfo = nullptr;
  if (entry.bundleShowUnit.ObjARTextNeedDownload) entry.bundleShowUnit.ObjARTextNeedDownload->SetActive(true);
  interOManager->UpdateButtonInterO(tower, unit, 0.5f, true, false, false);
  mainManager->ButtonNoChoice();
  SendMessageNotification("Delete " + entry.nameShowUnit + " show unit complete");
  GetContentPackages().ClearCache();
  // Only the unit being viewed is replaced; from the tower list nothing opens.
  if (interOManager->InterO->Active() && tower == interOManager->targetNoInterO &&
      unit == interOManager->targetNoShowUnit) {
    // This is interOManager's field for the viewed tower, not this class's field of the same name.
    // It is set first because the call below passes only a unit number.
    interOManager->targetNoInterO = 3;
    interOManager->ButtonSelectShowUnit(0);
  }
  co_await NextFrame();
}

// ---- paths, space and messages --------------------------------------------------------------

void InterODlcManager::CheckDevice() {
  std::string folder = PackageFolder();
  // The separator is stored in the prefix, so folder "f", bundle "b" and suffix ".s" give "f/b.s"
  // in SetPathDevice.
  headerpath = folder + "/";
  tailpath = PackageSuffix();
  PreparePackageFolder(folder);
}

std::string InterODlcManager::SetPathDevice(const std::string& bundlename) const {
  return headerpath + bundlename + tailpath;
}

std::string InterODlcManager::SetPathServer(const std::string& bundlename) const {
  // No separator is added here, so `server` must already end with the one it needs.
  return server + bundlename + tailpath;
}

// Tells only that a file exists; whether its content is usable is found out when it is loaded.
bool InterODlcManager::CheckBundle(const std::string& path) const { return GetFiles().Exists(path); }

bool InterODlcManager::CheckDiskSpace(int32_t noTower, int32_t noObject) {
  if (MeasureDownloadSpace().enough) return true;
  WarningDiskFull(noTower, noObject);
  return false;
}

// One warning for every show unit: the arguments name the refused download for the bindings'
// form and are not shown.
void InterODlcManager::WarningDiskFull(int32_t /*noTower*/, int32_t /*noObject*/) {
  ShowWarning(*panelWarning, *txtWarning, kLowDiskSpace);
}

void InterODlcManager::SendMessageNotification(std::string message) {
  ShowNotification(*panelNotification, *txtNotification, std::move(message));
}

}  // namespace orv

// PdfManager: paths, the list file and its sync with the server, and the button's looks.
#include "brochure/pdf_manager.h"

#include "app/main_menu_manager.h"
#include "brochure/pdf_viewer.h"
#include "platform/device.h"
#include "platform/file_system.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/opener.h"

namespace orv {
namespace {

std::string JoinPath(const std::string& folder, const std::string& name) {
  // A separator is added just when the folder lacks one, so "a" and "a/" with "b.txt" both give
  // "a/b.txt"; an empty folder gives "/b.txt".
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

}  // namespace

ORV_REGISTER_COMPONENT(PdfManager);

// A list's name ends up in a device path and a server address, so it must name a file in the
// brochure folder and nothing else.
bool PdfManager::IsBrochureName(const std::string& name) const {
  // The list file's own name is refused because a brochure of that name would share its path.
  if (name.empty() || name == "." || name == ".." || name == listName || name.size() > kMaxNameBytes) return false;
  // The bytes are read as unsigned so that those from 0x80 up, as in UTF-8 names, do not turn
  // negative and count as control characters. A line break is refused too, so a list must hold the
  // bare name without a trailing newline.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

// Runs from OnCreate, since OnSceneStart chooses its branch by `device`. headerPathDevice must end
// in a slash: the other methods append file names to it directly.
void PdfManager::CheckDevice() {
  const Device& system = GetDevice();
  switch (system.Platform()) {
    case PlatformKind::Android:
      device = StatusDevice::DeviceAndroid;
      headerPathDevice = system.PrivateDataDir() + "/PdfFile/";
      pathDefaultList = JoinPath(system.PackagedFilesDir(), listName);
      break;
    case PlatformKind::Desktop:
      device = StatusDevice::DevicePc;
      headerPathDevice = system.AppDataDir() + "/PdfFile/";
      pathDefaultList = system.AppDataDir() + "/Packaged/" + listName;
      break;
    case PlatformKind::IOS:
      device = StatusDevice::DeviceIos;
      // Leaves before the folder work below, because headerPathDevice is still unset on this
      // platform.
      return;
  }
  FileSystem& files = GetFiles();
  if (!files.DirectoryExists(headerPathDevice))
    if (Status made = files.CreateDirectory(headerPathDevice); !made)
      Log("Pdf: cannot create the brochure folder " + headerPathDevice + ": " + made.Error());
  // What a download cut short by the end of the process left behind.
  if (int removed = files.RemoveLeftovers(headerPathDevice))
    Log("Pdf: removed " + std::to_string(removed) + " unfinished download(s)");
}

void PdfManager::OnSceneStart() {
  btnYesOpenDownload->GetObject().SetActive(false);
  // Set before any task starts: GetPdfIos later takes an unchanged WaitingData as a sign that the
  // list request succeeded.
  status = statusPdf::WaitingData;
  switch (device) {
    case StatusDevice::DeviceIos:
      UpdateButton(1.0f, false, true);
      StartTask(*this, GetPdfIos());
      break;
    case StatusDevice::DeviceAndroid:
      UpdateButton(0.5f, true, true);
      APILevel = getSDKInt();
      CheckList();
      break;
    case StatusDevice::DevicePc:
      CheckList();
      break;
  }
}

void PdfManager::CheckList() {
  if (GetFiles().Exists(headerPathDevice + listName))
    StartTask(*this, GetPdfAndroidPc());
  else
    StartTask(*this, CopyDefaultList());
}

Task PdfManager::CopyDefaultList() {
  WebRequest request = GetHttp().ReadPackaged(pathDefaultList);
  co_await request;
  if (request.Succeeded()) {
    if (Status written = GetFiles().WriteAllBytes(headerPathDevice + listName, request.Bytes()); !written)
      Log("Pdf: cannot copy the packaged list: " + written.Error());
  } else {
    Log("Pdf: cannot read the packaged list " + pathDefaultList + ": " + request.Error());
  }
  co_await EndOfFrame();
  // The sync starts even after a failed copy. If there is still no list to read, LoadDataDevice
  // logs that and GetPdfAndroidPc ends there.
  StartTask(*this, GetPdfAndroidPc());
}

bool PdfManager::LoadDataDevice() {
  auto text = GetFiles().ReadText(headerPathDevice + listName);
  if (!text) {
    Log("Pdf: cannot read the device list " + headerPathDevice + listName + "; the sync stops");
    return false;
  }
  DataListDevice = std::move(*text);
  return true;
}

// Reports through shared state instead of a result: a failure sets `status` to NoInternet or
// ServerMaintenance, while success fills DataListServer and leaves `status` alone. The button is
// locked during the request, so each way out has to make it interactable again.
Task PdfManager::GetListServer() {
  UpdateButton(0.5f, true, false);
  WebRequest request = GetHttp().Get(headerPathServer + listName);
  co_await request;
  if (request.Outcome() == RequestOutcome::NetworkFailure) {
    Log("Pdf: list request failed: " + request.Error());
    status = statusPdf::NoInternet;
    UpdateButton(0.5f, false, true);
    co_return;
  }
  const bool serverFailed = request.Outcome() == RequestOutcome::ServerFailure;
  std::string list = request.Text();
  // An answer such as "a/b.pdf" arrives without an error but is no plain name, so it ends as
  // ServerMaintenance and never reaches DataListServer.
  if (serverFailed || !IsBrochureName(list)) {
    Log(serverFailed ? "Pdf: list request answered " + std::to_string(request.StatusCode()) + ": " + request.Error()
                     : "Pdf: the server list names no plain file name; taken as a server failure");
    status = statusPdf::ServerMaintenance;
    UpdateButton(0.5f, false, true);
    co_return;
  }
  DataListServer = std::move(list);
  UpdateButton(1.0f, false, true);
  co_await NextFrame();
}

// The order matters: CompareData needs both names, so the device list is read first and the
// comparison waits for the server's answer.
Task PdfManager::GetPdfAndroidPc() {
  if (!LoadDataDevice()) co_return;
  co_await GetListServer();
  CompareData();
}

Task PdfManager::GetPdfIos() {
  co_await GetListServer();
  // The list request leaves the state alone exactly when it received a name.
  if (status == statusPdf::WaitingData && !DataListServer.empty()) {
    DataListUsing = DataListServer;
    status = statusPdf::OpenPdf;
  }
  co_await NextFrame();
}

void PdfManager::CompareData() {
  // A failed request has already set the state and the button; comparing now would overwrite both
  // using a server name that was not received.
  if (status == statusPdf::NoInternet || status == statusPdf::ServerMaintenance) return;
  Log("Pdf: comparing in state " + std::string(EnumName(status)) + ": device \"" + Excerpt(DataListDevice) + "\", server \"" +
      Excerpt(DataListServer) + "\"");
  // A device list the app did not write names no brochure on the device.
  const bool plain = IsBrochureName(DataListDevice);
  if (!plain) Log("Pdf: the device list names no plain file name; no brochure counts as on the device");
  // `plain` is tested first so that a refused name is never joined to the folder path.
  const bool held = plain && GetFiles().Exists(headerPathDevice + DataListDevice);
  // With "a.pdf" in the device list and "b.pdf" on the server, the state is
  // DeletaOldDownloadNewPdf if a.pdf is on the device, else OverwriteListDownloadPdf. With "b.pdf"
  // in both, it is OpenPdf if the file is there, else DownloadPdf.
  if (DataListDevice == DataListServer) {
    DataListUsing = DataListDevice;
    status = held ? statusPdf::OpenPdf : statusPdf::DownloadPdf;
    UpdateButton(held ? 1.0f : 0.5f, false, true);
  } else {
    DataListUsing = DataListServer;
    status = held ? statusPdf::DeletaOldDownloadNewPdf : statusPdf::OverwriteListDownloadPdf;
    UpdateButton(1.0f, false, true);
  }
  Log("Pdf: state " + std::string(EnumName(status)));
}

// `written` is filled in while the task runs, so the caller's variable must outlive it.
Task PdfManager::OverwriteList(bool* written) {
  const std::string path = headerPathDevice + listName;
  *written = false;
  // The list is replaced, never made anew: a missing one means the device changed under us.
  if (!GetFiles().Exists(path)) {
    Log("Pdf: the device list " + path + " is gone; it is not rewritten");
  } else if (Status done = GetFiles().WriteText(path, DataListServer); !done) {
    Log("Pdf: cannot rewrite the device list: " + done.Error());
  } else {
    // The name in memory follows only a successful write, so after a failure DataListDevice still
    // holds the old name.
    DataListDevice = DataListServer;
    *written = true;
  }
  co_await EndOfFrame();
  co_await NextFrame();
}

int32_t PdfManager::getSDKInt() { return GetDocumentOpener().SystemVersion(); }

// The three settings are independent: a failed list request passes 0.5, false, true, which dims
// the button but leaves it pressable.
void PdfManager::UpdateButton(float alpha, bool stillDownload, bool interactable) {
  objLoadingDownload->SetActive(stillDownload);
  imgProgressDownload->alpha = alpha;
  btnEBrochure->interactable = interactable;
}

}  // namespace orv

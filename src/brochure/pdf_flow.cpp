// PdfManager: what the e-brochure button and the confirm button do, and the download, delete and
// replace tasks.
#include "brochure/pdf_manager.h"

#include "app/main_menu_manager.h"
#include "app/message_panels.h"
#include "brochure/pdf_viewer.h"
#include "content/package_storage.h"
#include "platform/file_system.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/opener.h"
#include "platform/web_address.h"

namespace orv {
namespace {

constexpr const char* kPleaseWait = "Please wait";
constexpr const char* kNoInternet = "No internet, please check your connection";
constexpr const char* kServerMaintenance = "Server maintenance, Please try again latter";
constexpr const char* kAskOpen = "Do you want to open e-brochure ?";
constexpr const char* kAskDownload = "Do you want to download e-brochure ?";
constexpr const char* kAskReplace = "Do you want to delete old e-brochure \n and download new e-brochure ?";
constexpr const char* kDownloadCompleted = "Download e-brochure completed";
constexpr const char* kDownloadNoInternet = "Download e-brochure failed. \n No internet, please check your connection";
constexpr const char* kDownloadServerMaintenance =
    "Download e-brochure failed. \n Server maintenance, please try again latter";
constexpr const char* kLowDiskSpace = "Low Disk Space. Try to free some Space on Drive";
constexpr const char* kNotOpened = "The e-brochure could not be opened";
constexpr const char* kPdfType = "application/pdf";

// Every PDF file starts so.
bool IsPdf(const std::string& path) {
  constexpr std::string_view kMagic = "%PDF-";
  auto start = GetFiles().ReadStart(path, kMagic.size());
  return start && std::string_view(reinterpret_cast<const char*>(start->data()), start->size()) == kMagic;
}

}  // namespace

void PdfManager::ButtonOpenOrDownloadEBrochurePdf() {
  const bool ios = device == StatusDevice::DeviceIos;
  switch (status) {
    case statusPdf::WaitingData:
      SendMessageNotification(kPleaseWait);
      break;
    case statusPdf::NoInternet:
      SendMessageNotification(kNoInternet);
      RetrySync();
      break;
    case statusPdf::ServerMaintenance:
      SendMessageNotification(kServerMaintenance);
      RetrySync();
      break;
    case statusPdf::OpenPdf:
      SendMessageChoice(kAskOpen, btnYesOpenDownload);
      break;
    case statusPdf::DownloadPdf:
    case statusPdf::OverwriteListDownloadPdf:
      if (!ios) SendMessageChoice(kAskDownload, btnYesOpenDownload);
      break;
    case statusPdf::DeletaOldDownloadNewPdf:
      if (!ios) SendMessageChoice(kAskReplace, btnYesOpenDownload);
      break;
  }
}

void PdfManager::RetrySync() {
  status = statusPdf::WaitingData;
  StartTask(*this, device == StatusDevice::DeviceIos ? GetPdfIos() : GetPdfAndroidPc());
}

void PdfManager::SendMessageNotification(std::string message) {
  ShowNotification(*panelNotification, *txtNotification, std::move(message));
}

void PdfManager::SendMessageChoice(std::string message, Ref<Button> btnChoiceYes) {
  txtPanelChoice->text = std::move(message);
  mainManager->targetButtonChoice = btnChoiceYes;
  panelChoice->SetActive(true);
  btnChoiceYes->GetObject().SetActive(true);
}

void PdfManager::BtnYesConfirm() {
  const bool ios = device == StatusDevice::DeviceIos;
  switch (status) {
    case statusPdf::OpenPdf:
      // iOS keeps the brochure on the server only.
      StartTask(*this, OpenWithSystem(ios ? headerPathServer + EncodePathSegment(DataListUsing)
                                          : headerPathDevice + DataListUsing));
      break;
    case statusPdf::DownloadPdf:
      if (!ios) StartTask(*this, DownloadPdf());
      break;
    case statusPdf::DeletaOldDownloadNewPdf:
      if (!ios) StartTask(*this, DeleteOldPdf());
      break;
    case statusPdf::OverwriteListDownloadPdf:
      if (!ios) StartTask(*this, OverwriteListandDownloadPdf());
      break;
    default:
      break;
  }
  mainManager->ButtonNoChoice();
}

// The server's address on iOS; elsewhere only the brochure in its folder. "No PDF viewer" is
// the system's own answer: its opener is missing or says it has nothing for the file.
Task PdfManager::OpenWithSystem(std::string address) {
  const bool usable = device == StatusDevice::DeviceIos
                          ? IsWebAddress(address)
                          : IsBrochureName(DataListUsing) && GetFiles().Exists(headerPathDevice + DataListUsing);
  if (!usable) {
    Log("Pdf: not handed to the system: \"" + Excerpt(address) + "\"");
    SendMessageNotification(kNotOpened);
    co_return;
  }
  OpenRequest request = GetDocumentOpener().OpenDocument(address, kPdfType);
  co_await request;
  if (request.Outcome() == OpenOutcome::Opened) co_return;
  Log("Pdf: the system did not take " + Excerpt(address) + ": " + request.Error());
  const bool desktop = device == StatusDevice::DevicePc;
  if (desktop && request.Outcome() == OpenOutcome::NoHandler && pdfViewer && pdfViewer->Open(address)) co_return;
  SendMessageNotification(kNotOpened);
}

void PdfManager::WarningDiskFull() {
  ShowWarning(*panelWarning, *txtWarning, kLowDiskSpace);
}

Task PdfManager::DeleteOldPdf() { co_await ReplacePdf(true); }

Task PdfManager::OverwriteListandDownloadPdf() { co_await ReplacePdf(false); }

// The brochure on the device and the list that names it stay until the new one is complete: a
// failed download leaves both, and the same offer for the next press.
Task PdfManager::ReplacePdf(bool deleteOld) {
  bool complete = false;
  co_await FetchPdf(&complete);
  if (!complete) co_return;
  if (deleteOld && DataListDevice != DataListUsing) RemovePackageFiles(headerPathDevice + DataListDevice);
  co_await EndOfFrame();
  bool written = false;
  co_await OverwriteList(&written);
  // Without the new list the brochure still opens now; the next start offers it again.
  DownloadCompleted();
}

Task PdfManager::DownloadPdf() {
  bool complete = false;
  co_await FetchPdf(&complete);
  if (complete) DownloadCompleted();
}

void PdfManager::DownloadCompleted() {
  status = statusPdf::OpenPdf;
  SendMessageNotification(kDownloadCompleted);
  UpdateButton(1.0f, false, true);
}

Task PdfManager::FetchPdf(bool* complete) {
  *complete = false;
  if (!MeasureDownloadSpace().enough) {
    WarningDiskFull();
    UpdateButton(0.5f, false, true);
    co_return;
  }
  UpdateButton(0.5f, true, false);
  const std::string name = DataListUsing;
  // Streamed beside the target and renamed onto it when complete: a failure leaves an earlier
  // file as it was.
  // The name is one segment of the address whatever it holds (blanks, "#", "?").
  WebRequest request = GetHttp().Download(headerPathServer + EncodePathSegment(name), headerPathDevice + name);
  while (!request.Done()) {
    imgProgressDownload->alpha = request.Progress();
    co_await NextFrame();
  }
  RequestOutcome outcome = request.Outcome();
  if (outcome == RequestOutcome::Success && !IsPdf(headerPathDevice + name)) {
    // Kept, it would count as the brochure on the device and could never be opened.
    Log("Pdf: " + name + " is not a PDF file; it is not kept");
    if (Status removed = GetFiles().Delete(headerPathDevice + name); !removed) Log("Pdf: " + removed.Error());
    outcome = RequestOutcome::ServerFailure;
  }
  switch (outcome) {
    case RequestOutcome::Success:
      *complete = true;
      co_return;
    case RequestOutcome::ServerFailure:
      Log("Pdf: download of " + name + " answered " + std::to_string(request.StatusCode()) + ": " + request.Error());
      SendMessageNotification(kDownloadServerMaintenance);
      break;
    case RequestOutcome::WriteFailure:
      // Most likely the drive filled up while the file was written.
      Log("Pdf: cannot write " + name + ": " + request.Error());
      WarningDiskFull();
      break;
    default:
      Log("Pdf: download of " + name + " failed: " + request.Error());
      SendMessageNotification(kDownloadNoInternet);
      break;
  }
  UpdateButton(0.5f, false, true);
}

}  // namespace orv

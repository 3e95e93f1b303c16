// The e-brochure: which PDF is current (the list file kept in step with the server's at scene
// start), the e-brochure button's looks and answers, the open / download / replace flow, and
// handing the PDF to the system's viewer (the document opener the host installed).
//
// On a desktop without a PDF viewer the brochure is shown by the app's own viewer (PdfViewer).
//
// Does not: retry a failed download, or keep anything but the device's list copy and the PDF
// between runs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace orv {

class MainMenuManager;
class PdfViewer;

ORV_ENUM(StatusDevice, DevicePc, DeviceAndroid, DeviceIos)
ORV_ENUM(statusPdf, WaitingData, NoInternet, ServerMaintenance, OpenPdf, DownloadPdf, DeletaOldDownloadNewPdf,
         OverwriteListDownloadPdf)

class PdfManager : public Component {
  ORV_COMPONENT(PdfManager)

 public:
  static constexpr const char* kServerPath = "/OrvantaSelu/PDF/";

  template <class V> void Reflect(V& v) {
    v.Field("mainManager", mainManager);
    v.Field("APILevel", APILevel);
    v.Field("device", device);
    v.Field("status", status);
    v.Field("DataListDevice", DataListDevice);
    v.Field("DataListServer", DataListServer);
    v.Field("DataListUsing", DataListUsing);
    v.Field("headerPathDevice", headerPathDevice);
    v.Field("headerPathServer", headerPathServer);
    v.Field("pathDefaultList", pathDefaultList);
    v.Field("listName", listName);
    v.Field("objLoadingDownload", objLoadingDownload);
    v.Field("imgProgressDownload", imgProgressDownload);
    v.Field("btnEBrochure", btnEBrochure);
    v.Field("panelNotification", panelNotification);
    v.Field("txtNotification", txtNotification);
    v.Field("panelChoice", panelChoice);
    v.Field("txtPanelChoice", txtPanelChoice);
    v.Field("btnYesOpenDownload", btnYesOpenDownload);
    v.Field("panelWarning", panelWarning);
    v.Field("txtWarning", txtWarning);
    v.Field("pdfViewer", pdfViewer);
    v.Handler("ButtonOpenOrDownloadEBrochurePdf", &PdfManager::ButtonOpenOrDownloadEBrochurePdf);
    v.Handler("BtnYesConfirm", &PdfManager::BtnYesConfirm);
    v.Handler("UpdateButton", &PdfManager::UpdateButton);
    v.Handler("SendMessageNotification", &PdfManager::SendMessageNotification);
    v.Handler("WarningDiskFull", &PdfManager::WarningDiskFull);
  }

  // The paths are fixed before the other controllers start.
  void OnCreate() override { CheckDevice(); }
  // Hides the confirm button and starts the sync for the platform kind.
  void OnSceneStart() override;

  // ---- list file and sync ----
  // Sets `device` and the paths for the platform kind and creates the device folder; iOS keeps
  // nothing on the device and sets no path.
  void CheckDevice();
  // Starts the sync, first copying the packaged list when the device has none.
  void CheckList();
  // False when the device list cannot be read; the sync stops there.
  bool LoadDataDevice();
  void CompareData();
  void UpdateButton(float alpha, bool stillDownload, bool interactable);

  Task CopyDefaultList();
  Task GetListServer();
  Task GetPdfAndroidPc();
  Task GetPdfIos();
  // Replaces the device list's content by the server's; `written` says whether it did.
  Task OverwriteList(bool* written);

  // ---- open, download and replace ----
  void ButtonOpenOrDownloadEBrochurePdf();
  void SendMessageNotification(std::string message);
  void SendMessageChoice(std::string message, Ref<Button> btnChoiceYes);
  // Carries out what the open question offered, then closes the choice panel.
  void BtnYesConfirm();
  void WarningDiskFull();

  Task DownloadPdf();
  Task DeleteOldPdf();
  Task OverwriteListandDownloadPdf();

  // ---- opening on the device ----
  // The system version that decides how the PDF is handed over (Android's SDK level).
  int32_t getSDKInt();

  Ref<MainMenuManager> mainManager;
  int32_t APILevel = 0;
  StatusDevice device = StatusDevice::DevicePc;
  statusPdf status = statusPdf::WaitingData;
  std::string DataListDevice;
  std::string DataListServer;
  std::string DataListUsing;
  std::string headerPathDevice;
  std::string headerPathServer = ContentServerAddress() + kServerPath;
  std::string pathDefaultList;
  std::string listName = "orvantapdflist.txt";
  Ref<Object> objLoadingDownload;
  Ref<PanelGroup> imgProgressDownload;
  Ref<Button> btnEBrochure;
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;
  Ref<Object> panelChoice;
  Ref<Text> txtPanelChoice;
  Ref<Button> btnYesOpenDownload;
  Ref<Object> panelWarning;
  Ref<Text> txtWarning;
  // Shows the brochure when the desktop has nothing to open a PDF with; none leaves the message.
  Ref<PdfViewer> pdfViewer;

  // Names longer than a file system takes a file name.
  static constexpr size_t kMaxNameBytes = 255;

 private:
  // The download of the brochure named by DataListUsing; complete when it is on the device. The
  // failures are reported and the button is given back here.
  Task FetchPdf(bool* complete);
  Task ReplacePdf(bool deleteOld);
  void DownloadCompleted();
  // Whether a list names a brochure: one plain file name in the brochure folder, not the list
  // file itself. Both lists pass through it, since the server writes the device one.
  bool IsBrochureName(const std::string& name) const;
  void RetrySync();
  // Hands the brochure to the document opener and waits for its answer; a desktop without a PDF
  // viewer shows the brochure itself.
  Task OpenWithSystem(std::string address);
};

}  // namespace orv

// The open / download / replace flow after the sync: the free-space check, the download and its
// failures, the two replace flows, and opening the PDF on the desktop.
#include "brochure_fixture.h"

namespace orv::test {
namespace {

// A list file in these tests holds just one of these names.
constexpr const char* kOld = "OrvantaSelu-Brochure-2024.pdf";
constexpr const char* kNew = "OrvantaSelu-Brochure-2025.pdf";

class Flow : public BrochureFixture {
 protected:
  // First start on the desktop with the packaged list naming the server's brochure.
  void StartWithNothingDownloaded() {
    // The packaged list and the server's agree, but the PDF itself is not on the device, which is
    // why the sync ends in DownloadPdf.
    WriteFile(PackagedList(), kOld);
    Publish(kOld, {{kOld, "%PDF-1.4\n" + std::string(300 * 1024, 'o')}});
    StartScene(PlatformKind::Desktop);
    ASSERT_TRUE(Synced());
    ASSERT_EQ(pdf->status, statusPdf::DownloadPdf);
  }
  std::vector<std::string> DeviceFiles() const {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(DeviceFolder())) names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no fixed order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Flow, DownloadNeedsMoreThan110MegabytesFreeThenOpensWithTheSystem) {
  StartWithNothingDownloaded();
  // The limit is exclusive: 110 is refused here and 111 is enough below.
  sim->freeSpace.SetFreeMegabytes(110);
  Press();
  Confirm();
  EXPECT_FALSE(pdf->panelChoice->Active());
  EXPECT_FALSE(pdf->btnYesOpenDownload->GetObject().Active());
  EXPECT_TRUE(pdf->panelWarning->Active());
  EXPECT_EQ(pdf->txtWarning->text, "Low Disk Space. Try to free some Space on Drive");
  EXPECT_EQ(ButtonLook(), (Look{0.5f, false, true}));
  EXPECT_EQ(pdf->status, statusPdf::DownloadPdf);
  // A download makes progress during frames, so some have to run before the missing file proves
  // that none was started.
  for (int i = 0; i < 10; ++i) runtime.Frame(1.f / 60);
  EXPECT_FALSE(fs::exists(DeviceFolder() / kOld));

  // Hidden by hand, so that the check after the second try cannot be met or broken by the first
  // warning.
  pdf->panelWarning->SetActive(false);
  sim->freeSpace.SetFreeMegabytes(111);
  Press();
  Confirm();
  EXPECT_FALSE(pdf->panelWarning->Active());
  // No frame has run since Confirm, so this is the look the press itself sets. The picture's alpha
  // goes from 0.5 while a download is on offer to 0 at its start and 1 when it is complete.
  EXPECT_EQ(ButtonLook(), (Look{0.0f, true, false})) << "the progress starts at 0";
  ASSERT_TRUE(Settled());
  EXPECT_EQ(pdf->status, statusPdf::OpenPdf);
  EXPECT_EQ(pdf->txtNotification->text, "Download e-brochure completed");
  EXPECT_EQ(ButtonLook(), (Look{1.0f, false, true}));
  EXPECT_EQ(ReadFile(DeviceFolder() / kOld), "%PDF-1.4\n" + std::string(300 * 1024, 'o'));

  Press();
  EXPECT_EQ(pdf->txtPanelChoice->text, "Do you want to open e-brochure ?");
  Confirm();
  // The simulated device records the address instead of starting a program. One entry means that
  // the earlier presses, which led to downloads, opened nothing.
  EXPECT_EQ(sim->device.OpenedUrls(), std::vector<std::string>{(DeviceFolder() / kOld).string()});
  EXPECT_FALSE(pdf->panelChoice->Active());
}

TEST_F(Flow, AFailedDownloadKeepsWhatWasThere) {
  struct Case {
    const char* label;
    std::function<void()> breakServer;
    const char* message;
  };
  const std::string path = std::string("/OrvantaSelu/PDF/") + kOld;
  // A 404 means the server was reached, and gives the maintenance message. A dropped connection
  // and a stopped server both give the no internet message.
  const Case cases[] = {
      {"missing on the server", [&] { server->SetFault(path, Fault::Status(404)); },
       "Download e-brochure failed. \n Server maintenance, please try again latter"},
      {"connection dropped", [&] { server->SetFault(path, Fault::Drop()); },
       "Download e-brochure failed. \n No internet, please check your connection"},
      {"no connection", [&] { server->Stop(); },
       "Download e-brochure failed. \n No internet, please check your connection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The round before ended with the brochure downloaded. With its files still there the sync
    // would not end in DownloadPdf, which StartWithNothingDownloaded asserts.
    fs::remove_all(data);
    StartWithNothingDownloaded();
    // Written after the sync, so the status is still DownloadPdf although a file already has the
    // target's name. A failed download must leave its bytes as they are.
    WriteFile(DeviceFolder() / kOld, "an earlier file");
    // The server may break only now, because the sync before it had to read the server's list.
    c.breakServer();
    Press();
    Confirm();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(pdf->txtNotification->text, c.message);
    EXPECT_EQ(pdf->status, statusPdf::DownloadPdf);
    EXPECT_EQ(ButtonLook(), (Look{0.5f, false, true}));
    EXPECT_EQ(ReadFile(DeviceFolder() / kOld), "an earlier file");
    EXPECT_EQ(DeviceFiles(), (std::vector<std::string>{kOld, "orvantapdflist.txt"})) << "no partial file is left";
    // Only the last case stops the server. The address was put into the settings once, in SetUp,
    // so the retry below relies on the restarted server being reachable there again.
    if (!server->Running()) {
      ASSERT_TRUE(server->Start());
    }
    server->ClearFaults();

    // The next press offers the download again, and it now succeeds.
    Press();
    EXPECT_EQ(pdf->txtPanelChoice->text, "Do you want to download e-brochure ?");
    Confirm();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(pdf->status, statusPdf::OpenPdf);
  }
}

TEST_F(Flow, ANewBrochureReplacesTheOldOneAndTheDeviceList) {
  for (bool oldHeld : {true, false}) {
    SCOPED_TRACE(oldHeld ? "old brochure on the device" : "no brochure on the device");
    fs::remove_all(data);
    // The device's list names the old brochure and the server's the new one. Whether the old PDF
    // is present then decides between the two replace states.
    WriteFile(data / "PdfFile/orvantapdflist.txt", kOld);
    if (oldHeld) {
      WriteFile(data / "PdfFile" / kOld, "old");
      // The old brochure's companion file has to go together with it, as checked below.
      WriteFile(data / "PdfFile" / (std::string(kOld) + ".meta"), "meta");
    }
    Publish(kNew, {{kNew, "%PDF-1.4 new"}});
    StartScene(PlatformKind::Desktop);
    ASSERT_TRUE(Synced());
    EXPECT_EQ(pdf->status, oldHeld ? statusPdf::DeletaOldDownloadNewPdf : statusPdf::OverwriteListDownloadPdf);

    Press();
    EXPECT_EQ(pdf->txtPanelChoice->text, oldHeld
                                             ? "Do you want to delete old e-brochure \n and download new e-brochure ?"
                                             : "Do you want to download e-brochure ?");
    Confirm();
    EXPECT_FALSE(pdf->panelChoice->Active());
    EXPECT_EQ(fs::exists(DeviceFolder() / kOld), oldHeld) << "the old brochure stays until the new one is complete";
    // The list changes no earlier than the brochure. If it named the new one already and the
    // download then failed, the next start would find both lists equal with no new PDF on the
    // device.
    EXPECT_EQ(ReadFile(DeviceFolder() / "orvantapdflist.txt"), kOld);
    ASSERT_TRUE(FramesUntil([&] { return pdf->status == statusPdf::OpenPdf; }));
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(fs::exists(DeviceFolder() / kOld));
    EXPECT_FALSE(fs::exists(DeviceFolder() / (std::string(kOld) + ".meta")));
    EXPECT_EQ(ReadFile(DeviceFolder() / "orvantapdflist.txt"), kNew) << "no byte-order mark, no line break";
    EXPECT_EQ(pdf->txtNotification->text, "Download e-brochure completed");
    EXPECT_EQ(ReadFile(DeviceFolder() / kNew), "%PDF-1.4 new");
    EXPECT_EQ(DeviceFiles(), (std::vector<std::string>{kNew, "orvantapdflist.txt"}));

    // The next start finds the two lists equal.
    StartScene(PlatformKind::Desktop);
    // StartScene has loaded the scene anew and pdf points to the new controller, so the state
    // below comes from the files the first run left on the device.
    ASSERT_TRUE(Synced());
    EXPECT_EQ(pdf->status, statusPdf::OpenPdf);
    EXPECT_EQ(pdf->DataListUsing, kNew);
  }
}

}  // namespace
}  // namespace orv::test

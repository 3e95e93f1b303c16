// The brochure list sync: the comparison of the device's list with the server's, the first
// start, the iOS path, failed syncs and unsafe names from the server.
#include <algorithm>

#include "app/main_menu_manager.h"
#include "brochure_fixture.h"

namespace orv::test {
namespace {

using Sync = BrochureFixture;

// Each case goes to disk and to the server before the scene starts, because the sync reads both
// lists as it runs. Two questions decide the status: are the lists equal character for character,
// and is there a PDF under the name in the device's list?
TEST_F(Sync, ComparesTheDeviceListWithTheServersExactly) {
  struct Case {
    const char* label;
    std::string deviceList;
    std::string serverList;
    // Null leaves the list alone in the folder, with no PDF beside it.
    const char* held;  // a PDF on the device
    statusPdf status;
    std::string using_;
    // Only equal lists without their PDF give 0.5. Where the names differ the button is at 1.0,
    // even with nothing held under the old name.
    float alpha;
    const char* question;
  };
  // In the fourth case B.pdf is already on the device, yet the status is still an overwrite with
  // download: the file looked for is A.pdf, the name in the device's list, and a held file with
  // the server's name does not count.
  const Case cases[] = {
      {"same, held", "A.pdf", "A.pdf", "A.pdf", statusPdf::OpenPdf, "A.pdf", 1.0f, "Do you want to open e-brochure ?"},
      {"same, missing", "A.pdf", "A.pdf", nullptr, statusPdf::DownloadPdf, "A.pdf", 0.5f,
       "Do you want to download e-brochure ?"},
      {"new, old held", "A.pdf", "B.pdf", "A.pdf", statusPdf::DeletaOldDownloadNewPdf, "B.pdf", 1.0f,
       "Do you want to delete old e-brochure \n and download new e-brochure ?"},
      {"new, only the new one held", "A.pdf", "B.pdf", "B.pdf", statusPdf::OverwriteListDownloadPdf, "B.pdf", 1.0f,
       "Do you want to download e-brochure ?"},
      // The line break makes the lists differ, and no file has the device list's name.
      {"trailing line break", "A.pdf\n", "A.pdf", "A.pdf", statusPdf::OverwriteListDownloadPdf, "A.pdf", 1.0f,
       "Do you want to download e-brochure ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A PDF left from an earlier case would change the next: with A.pdf still there, "same,
    // missing" would come out as OpenPdf.
    fs::remove_all(data);
    WriteFile(data / "PdfFile/orvantapdflist.txt", c.deviceList);
    if (c.held) WriteFile(data / "PdfFile" / c.held, "%PDF-1.4 held");
    Publish(c.serverList);
    StartScene(PlatformKind::Desktop);
    ASSERT_TRUE(Synced());

    EXPECT_EQ(pdf->headerPathDevice, data.string() + "/PdfFile/");
    EXPECT_EQ(pdf->pathDefaultList, data.string() + "/Packaged/orvantapdflist.txt");
    EXPECT_EQ(pdf->status, c.status);
    // The device's text is kept with its line break, which is why "A.pdf\n" and "A.pdf" count as
    // different.
    EXPECT_EQ(pdf->DataListDevice, c.deviceList);
    EXPECT_EQ(pdf->DataListServer, c.serverList);
    EXPECT_EQ(pdf->DataListUsing, c.using_);
    EXPECT_EQ(ButtonLook(), (Look{c.alpha, false, true}));
    EXPECT_EQ(ReadFile(data / "PdfFile/orvantapdflist.txt"), c.deviceList) << "the sync never rewrites the list";

    // Answering no changes nothing: the same question comes again.
    for (int i = 0; i < 2; ++i) {
      Press();
      EXPECT_EQ(pdf->txtPanelChoice->text, c.question);
      EXPECT_TRUE(pdf->panelChoice->Active());
      EXPECT_TRUE(pdf->btnYesOpenDownload->GetObject().Active());
      // Compares addresses: the menu must hold this very button as its target, not one that looks
      // like it.
      EXPECT_EQ(menu->targetButtonChoice.get(), pdf->btnYesOpenDownload.get());
      menu->ButtonNoChoice();
      EXPECT_EQ(pdf->status, c.status);
    }
  }
}

// The server's list is the same in both rounds, so only the packaged list decides whether the sync
// gets past the device side.
TEST_F(Sync, FirstStartCopiesThePackagedListOrWaitsWithoutIt) {
  Publish("OrvantaSelu-Brochure-2024.pdf");
  for (bool packaged : {true, false}) {
    SCOPED_TRACE(packaged ? "packaged list" : "no packaged list");
    // Also removes the list copied in the first round. Otherwise the second round would find a
    // device list and would not reach the missing one.
    fs::remove_all(data);
    if (packaged) WriteFile(PackagedList(), "OrvantaSelu-Brochure-2024.pdf");
    StartScene(PlatformKind::Android);
    EXPECT_EQ(pdf->device, StatusDevice::DeviceAndroid);
    EXPECT_EQ(pdf->headerPathDevice, data.string() + "/Persistent/PdfFile/");
    EXPECT_EQ(pdf->pathDefaultList, data.string() + "/Packaged/orvantapdflist.txt");
    EXPECT_EQ(ButtonLook(), (Look{0.5f, true, true}));
    EXPECT_TRUE(fs::is_directory(DeviceFolder()));

    // While the packaged list is read, a press only asks to wait.
    Press();
    EXPECT_EQ(pdf->txtNotification->text, "Please wait");
    EXPECT_TRUE(pdf->panelNotification->Active());
    EXPECT_EQ(pdf->status, statusPdf::WaitingData);

    if (!packaged) {
      // The status stays at WaitingData here, so the log line is the sign to run frames up to, in
      // place of the end of a sync.
      ASSERT_TRUE(FramesUntil([&] { return runtime.Log().Contains("Pdf: cannot read the device list"); }));
      EXPECT_FALSE(fs::exists(DeviceFolder() / "orvantapdflist.txt"));
      EXPECT_EQ(pdf->status, statusPdf::WaitingData) << "the sync stops at the missing device list";
      continue;
    }
    ASSERT_TRUE(Synced());
    EXPECT_EQ(ReadFile(DeviceFolder() / "orvantapdflist.txt"), "OrvantaSelu-Brochure-2024.pdf");
    // The copied list names the same brochure as the server, but no PDF came with it, so the
    // answer is to download and not to open.
    EXPECT_EQ(pdf->status, statusPdf::DownloadPdf);
    EXPECT_EQ(pdf->DataListUsing, "OrvantaSelu-Brochure-2024.pdf");
    EXPECT_EQ(ButtonLook(), (Look{0.5f, false, true}));
  }
}

// The packaged list names another brochure than the server, so any use of it on iOS would show in
// DataListUsing. The status is OpenPdf although no file is held, since the PDF is opened by its
// web address.
TEST_F(Sync, IosReadsTheServerListOnlyAndOpensFromTheServer) {
  Publish("OrvantaSelu-Brochure-2024.pdf");
  WriteFile(PackagedList(), "Packaged.pdf");
  StartScene(PlatformKind::IOS);
  // The last flag is false here, whereas on Android it is true at the start, while the packaged
  // list is still being read.
  EXPECT_EQ(ButtonLook(), (Look{0.5f, true, false})) << "the list request began at once";
  ASSERT_TRUE(Synced());
  EXPECT_EQ(ButtonLook(), (Look{1.0f, false, true}));

  EXPECT_EQ(pdf->device, StatusDevice::DeviceIos);
  EXPECT_EQ(pdf->status, statusPdf::OpenPdf);
  EXPECT_EQ(pdf->DataListUsing, "OrvantaSelu-Brochure-2024.pdf");
  EXPECT_EQ(pdf->headerPathDevice, "");
  EXPECT_EQ(pdf->pathDefaultList, "");
  Press();
  Confirm();
  ASSERT_EQ(sim->device.OpenedUrls().size(), 1u);
  EXPECT_EQ(sim->device.OpenedUrls()[0], server->BaseAddress() + "/OrvantaSelu/PDF/OrvantaSelu-Brochure-2024.pdf");
  EXPECT_FALSE(pdf->panelChoice->Active());

  // Lists everything below the data folder. Only the packaged list that the test wrote itself may
  // be there, which shows that the iOS path saves neither list nor PDF.
  std::vector<std::string> kept;
  for (auto& entry : fs::recursive_directory_iterator(data))
    kept.push_back(entry.path().lexically_relative(data).string());
  // A directory iterator gives entries in no set order, so they are sorted before the comparison.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"Packaged", "Packaged/orvantapdflist.txt"}));
}

TEST_F(Sync, AFailedSyncAnswersWithItsMessageAndSyncsAgain) {
  struct Case {
    const char* label;
    std::function<void()> breakServer;
    // An ASSERT inside one of these functions returns from that function only, so a server that
    // does not restart marks the test as failed while the loop goes on.
    std::function<void()> mendServer;
    statusPdf status;
    const char* message;
  };
  const Case cases[] = {
      {"server error", [&] { server->SetFault(kListPath, Fault::Status(503)); },
       [&] { server->SetFault(kListPath, Fault{}); }, statusPdf::ServerMaintenance,
       "Server maintenance, Please try again latter"},
      {"no connection", [&] { server->Stop(); }, [&] { ASSERT_TRUE(server->Start()); }, statusPdf::NoInternet,
       "No internet, please check your connection"},
  };
  // Published once for all rounds, so the list has to outlast the faults and the stop and restart
  // of the server.
  Publish("A.pdf");
  for (PlatformKind kind : {PlatformKind::Desktop, PlatformKind::IOS}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (kind == PlatformKind::IOS ? " on iOS" : ""));
      fs::remove_all(data);
      WriteFile(PackagedList(), "A.pdf");
      c.breakServer();
      StartScene(kind);
      ASSERT_TRUE(Synced());
      EXPECT_EQ(pdf->status, c.status);
      EXPECT_EQ(ButtonLook(), (Look{0.5f, false, true}));

      // The server is mended before the press because the press itself starts the new sync. The
      // message still tells of the failure before it.
      c.mendServer();
      Press();
      EXPECT_EQ(pdf->txtNotification->text, c.message);
      EXPECT_EQ(pdf->status, statusPdf::WaitingData);
      EXPECT_FALSE(pdf->btnEBrochure->interactable) << "the list is being fetched again";
      ASSERT_TRUE(Synced());
      // With the server back, the desktop has the list but no PDF and must download. iOS needs no
      // file and can open at once.
      const statusPdf ready = kind == PlatformKind::IOS ? statusPdf::OpenPdf : statusPdf::DownloadPdf;
      EXPECT_EQ(pdf->status, ready);
      Press();
      EXPECT_EQ(pdf->txtPanelChoice->text, kind == PlatformKind::IOS ? "Do you want to open e-brochure ?"
                                                                     : "Do you want to download e-brochure ?");
      menu->ButtonNoChoice();
    }
  }
}

// The rule holds for the server's text only: a line break in the device's list merely makes the
// lists differ, while in the server's it fails the sync.
TEST_F(Sync, ANameThatIsNoPlainFileNameIsAServerFailure) {
  // The name with a zero character is given its length, 6, because a plain literal would end at
  // the zero and become "A".
  const std::string names[] = {
      "", ".", "..", "../A.pdf", "PDF/A.pdf", "..\\A.pdf", "A.pdf\n", std::string("A\0.pdf", 6), "A\x7f.pdf"};
  for (const std::string& name : names) {
    // PrintToString escapes line breaks and control characters, so the failing name can be read in
    // the trace.
    SCOPED_TRACE(testing::PrintToString(name));
    fs::remove_all(data);
    WriteFile(data / "PdfFile/orvantapdflist.txt", "A.pdf");
    Publish(name, {{"A.pdf", "%PDF-1.4"}});
    StartScene(PlatformKind::Desktop);
    ASSERT_TRUE(Synced());
    EXPECT_EQ(pdf->status, statusPdf::ServerMaintenance);
    // A refused name is not kept, so nothing later can build a path or an address from it.
    EXPECT_EQ(pdf->DataListServer, "");
    EXPECT_EQ(pdf->DataListUsing, "");
    EXPECT_EQ(ButtonLook(), (Look{0.5f, false, true}));
  }
  // A plain name with blanks and dots is taken as it is.
  Publish("Brochure v2.0 final.pdf");
  StartScene(PlatformKind::Desktop);
  ASSERT_TRUE(Synced());
  // The folder is not cleared after the loop: its list still says A.pdf and no such PDF is held,
  // hence the overwrite.
  EXPECT_EQ(pdf->status, statusPdf::OverwriteListDownloadPdf);
  EXPECT_EQ(pdf->DataListUsing, "Brochure v2.0 final.pdf");
}

}  // namespace
}  // namespace orv::test

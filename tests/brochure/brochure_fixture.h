// The brochure controller in the sample's brochure scene file over a stand-in main menu, with the
// simulated device, real files under a fresh data folder, and a content server on loopback whose
// brochure folder each test publishes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "backends/linux/content_server.h"
#include "backends/linux/http_curl.h"
#include "backends/linux/linux_file_system.h"
#include "backends/sim/sim_platform.h"
#include "brochure/pdf_manager.h"
#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"
#include "support/temp_folder.h"

namespace orv::test {

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The e-brochure button's look: the picture's alpha, the busy indicator, interactable.
struct Look {
  float alpha;
  bool busy;
  bool interactable;
  friend bool operator==(const Look&, const Look&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Look& look) {
    return out << "(" << look.alpha << ", " << (look.busy ? "busy" : "idle") << ", "
               << (look.interactable ? "interactable" : "not interactable") << ")";
  }
};

class BrochureFixture : public testing::Test {
 protected:
  static constexpr const char* kListPath = "/OrvantaSelu/PDF/orvantapdflist.txt";

  void SetUp() override {
    dir = tempFolder.Path();
    content = dir / "content";
    data = dir / "data";
    fs::create_directories(content / "OrvantaSelu/PDF");
    server = std::make_unique<ContentServer>(ServeOptions{.root = content.string()});
    ASSERT_TRUE(server->Start()) << server->Error();
    runtime.Context().settings.contentServerAddress = server->BaseAddress();
    sim = std::make_unique<SimPlatform>(SimDeviceOptions{.platform = PlatformKind::Desktop, .dataDir = data.string()});
    runtime.Context().InstallServices(
        {.device = &sim->device, .files = &files, .freeSpace = &sim->freeSpace, .http = &http, .documents = &sim->documents});
    runtime.AddFrameStep(FramePhase::Services, [this] { http.Poll(); });
  }

  void TearDown() override {
    runtime.SetScene(nullptr);
    server.reset();
  }

  // The server's list names `list`; each PDF is put beside it.
  void Publish(const std::string& list, const std::map<std::string, std::string>& pdfs = {}) {
    WriteFile(content / (kListPath + 1), list);
    for (const auto& [name, bytes] : pdfs) WriteFile(content / "OrvantaSelu/PDF" / name, bytes);
  }

  // The device's brochure folder as the platform kind has it.
  fs::path DeviceFolder() const {
    return sim->device.Platform() == PlatformKind::Android ? data / "Persistent/PdfFile" : data / "PdfFile";
  }
  fs::path PackagedList() const { return data / "Packaged/orvantapdflist.txt"; }

  // The scene starts; the sync runs in the frames that follow.
  void StartScene(PlatformKind kind) {
    sim->device.SetPlatform(kind);
    runtime.SetScene(LoadSceneFiles({std::string(ORVANTA_TEST_DIR) + "/stand_in_menu.json",
                                     std::string(ORVANTA_SAMPLE_DIR) + "/main/brochure.json",
                                     std::string(ORVANTA_SAMPLE_DIR) + "/main/brochure_viewer.json"},
                                    PlaceholderAssets()));
    pdf = FindController<PdfManager>();
    ASSERT_NE(pdf, nullptr);
    menu = pdf->mainManager.get();
  }

  bool FramesUntil(const std::function<bool()>& condition) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < end) {
      runtime.Frame(1.f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }
  bool Synced() {
    return FramesUntil([&] { return pdf->status != statusPdf::WaitingData && pdf->btnEBrochure->interactable; });
  }
  // Until the button takes presses again after a download.
  bool Settled() {
    return FramesUntil([&] { return pdf->btnEBrochure->interactable && !pdf->objLoadingDownload->Active(); });
  }

  void Press() { ASSERT_TRUE(pdf->btnEBrochure->Press()); }
  void Confirm() { ASSERT_TRUE(pdf->btnYesOpenDownload->Press()); }

  Look ButtonLook() const {
    return {pdf->imgProgressDownload->alpha, pdf->objLoadingDownload->Active(), pdf->btnEBrochure->interactable};
  }

  test::TempFolder tempFolder;
  fs::path dir, content, data;
  std::unique_ptr<ContentServer> server;
  std::unique_ptr<SimPlatform> sim;
  LinuxFileSystem files;
  CurlHttpClient http{{.stallSeconds = 2}};
  Runtime runtime;
  PdfManager* pdf = nullptr;
  MainMenuManager* menu = nullptr;
};

}  // namespace orv::test

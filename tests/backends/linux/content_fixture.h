// A content folder served on loopback, a device folder to download into, and a client to drive
// with Poll() the way the frame loop does.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/linux/content_server.h"
#include "backends/linux/http_curl.h"
#include "backends/linux/image_codecs.h"
#include "support/temp_folder.h"

namespace orv::test {

namespace fs = std::filesystem;

// Makes the parent folders first. The stream is a temporary, so the file is flushed and closed
// when the statement ends.
inline void WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void WriteFile(const fs::path& file, const std::string& text) {
  WriteFile(file, std::vector<uint8_t>(text.begin(), text.end()));
}

// A missing file reads as an empty vector, just like an empty file.
inline std::vector<uint8_t> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls until the request is done, as frames would; false if it is not done within the limit.
inline bool Settle(HttpClient& http, const WebRequest& request, std::chrono::seconds limit = std::chrono::seconds(20)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!request.Done() && std::chrono::steady_clock::now() < end) {
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return request.Done();
}

// The condition is tested before the first Poll(), so one that already holds returns at once. It
// is called once more at the end, so it should have no side effects.
inline bool PollUntil(HttpClient& http, const std::function<bool()>& condition,
                      std::chrono::seconds limit = std::chrono::seconds(10)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!condition() && std::chrono::steady_clock::now() < end) {
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

class ContentFixture : public testing::Test {
 protected:
  static constexpr const char* kBanner = "/OrvantaSelu/banner.php";
  static constexpr const char* kPackage = "/OrvantaSelu/VirtualTour/tour.pc";

  void SetUp() override {
    dir = tempFolder.Path();
    content = dir / "content";
    device = dir / "device";
    fs::create_directories(device);
    WriteFile(content / "OrvantaSelu/banner.php", std::string("a.png;b.jpg"));
    package.resize(300 * 1024);
    // Bytes start 0, 247, 238, and neighbours always differ.
    for (size_t i = 0; i < package.size(); ++i) package[i] = uint8_t((i * 7919) >> 5);
    // The + 1 drops the leading slash; joining an absolute path would replace the content folder
    // instead of extending it.
    WriteFile(content / (kPackage + 1), package);
    // Lies beside the content folder, where a request climbing out with ".." would land.
    WriteFile(dir / "secret.txt", std::string("outside the content folder"));
    // At 4096 bytes a step and 20 ms between steps, the package takes 75 steps, about 1.5 seconds.
    server = std::make_unique<ContentServer>(
        ServeOptions{.root = content.string(), .slowChunkBytes = 4096, .slowStep = std::chrono::milliseconds(20)});
    ASSERT_TRUE(server->Start()) << server->Error();
  }

  void TearDown() override {
    // The server goes before the client and the folders, which are destroyed with the fixture.
    server.reset();
  }

  std::string Url(const std::string& path) const { return server->BaseAddress() + path; }

  // Sorted because a folder is listed in no fixed order. Part files and subfolders are named too.
  std::vector<std::string> DeviceFiles() const {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(device)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared first, so it is destroyed after everything that uses its path.
  test::TempFolder tempFolder;
  fs::path dir, content, device;
  std::vector<uint8_t> package;
  std::unique_ptr<ContentServer> server;
  // One second without progress ends a transfer, well inside Settle's 20 seconds.
  CurlHttpClient http{{.stallSeconds = 1}};
};

}  // namespace orv::test

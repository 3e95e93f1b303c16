// The sample development's main scene, started headless on a data folder of its own that goes
// with it, for the benchmarks that measure the app's own paths.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"
#include "host/headless_services.h"

namespace orv::bench {

struct SampleApp {
  static constexpr float kFrame = 1.f / 60;

  // `frames` frames run after the scene is set, so the opening and the menu have settled.
  SampleApp(const std::string& name, int frames)
      : folder(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))),
        services({.dataDir = (std::filesystem::create_directories(folder), folder.string())}) {
    services.AttachTo(runtime);
    runtime.SetScene(LoadSceneManifest(std::string(ORVANTA_SAMPLE_DIR) + "/main/scenes.json", PlaceholderAssets()));
    Frames(frames);
  }
  ~SampleApp() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  SampleApp(const SampleApp&) = delete;
  SampleApp& operator=(const SampleApp&) = delete;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
  }

  std::filesystem::path folder;
  HeadlessServices services;
  Runtime runtime;
};

}  // namespace orv::bench

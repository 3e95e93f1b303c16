// A tour package of six 4096 x 2048 JPEG panoramas (photo-like content, stored as the packer
// stores JPEGs): the app's load (open, take the six textures, until their pixels are there and
// the package is closed; a fresh loader each time, so nothing comes from its cache) against a
// single-core libjpeg-turbo decode of the same six files from memory (tjDecompress2 to RGBA,
// the app's texture format). Alternates the two; prints each median, their ratio and the
// target, and the app's peak memory growth during a load against the textures' own size plus
// one 4096 x 2048 decode buffer per worker. Exits 1 when either is over its target.
#include <stdlib.h>
#include <turbojpeg.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "backends/linux/decode_pool.h"
#include "backends/linux/package_writer.h"
#include "backends/linux/package_zip.h"
#include "bench_scenes.h"
#include "bench_support.h"
#include "engine/core/runtime.h"

namespace {

constexpr int kWidth = 4096, kHeight = 2048, kImages = 6, kRounds = 9;
constexpr double kTarget = 0.6;
using Clock = std::chrono::steady_clock;
using orv::bench::ResetPeak;
using orv::bench::StatusKb;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string EntryName(int i) { return "Benchroom" + std::to_string(i / 2) + "tex" + std::to_string(i % 2 + 1); }

double PlainDecode(const std::vector<std::string>& jpegs) {
  tjhandle tj = tjInitDecompress();
  auto start = Clock::now();
  for (const std::string& jpeg : jpegs) {
    auto bytes = reinterpret_cast<const unsigned char*>(jpeg.data());
    int w = 0, h = 0, sub = 0, space = 0;
    if (tjDecompressHeader3(tj, bytes, jpeg.size(), &w, &h, &sub, &space) != 0) orv::bench::Fail("plain header");
    std::unique_ptr<unsigned char[]> rgba(new unsigned char[size_t(w) * size_t(h) * 4]);
    if (tjDecompress2(tj, bytes, jpeg.size(), rgba.get(), w, 0, h, TJPF_RGBA, 0) != 0) orv::bench::Fail("plain decode");
  }
  double ms = Milliseconds(Clock::now() - start);
  tjDestroy(tj);
  return ms;
}

struct AppLoad {
  double ms;
  int64_t peakGrowthKb;
};

AppLoad AppLoadOnce(const std::string& path) {
  int64_t before = StatusKb("VmRSS");
  ResetPeak();
  auto start = Clock::now();
  orv::ZipPackageLoader loader;
  auto opened = loader.Open(path);
  if (!opened.package) orv::bench::Fail(opened.error);
  std::vector<std::shared_ptr<orv::Texture>> textures;
  for (int i = 0; i < kImages; ++i) {
    textures.push_back(opened.package->TakeTexture(EntryName(i)));
    if (!textures.back()) orv::bench::Fail("the package's texture " + EntryName(i) + " does not load");
  }
  for (auto& t : textures)
    if (t->Pixels().size() != size_t(kWidth) * kHeight * 4) orv::bench::Fail("a texture decoded to the wrong size");
  opened.package->Close();
  double ms = Milliseconds(Clock::now() - start);
  return {ms, StatusKb("VmHWM") - before};
}

}  // namespace

int main() {
  orv::Runtime runtime;  // the loader logs into the current runtime
  runtime.SetScene(std::make_unique<orv::Scene>());
  std::string folder = (std::filesystem::temp_directory_path() / "orvanta-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) orv::bench::Fail("cannot create a temporary folder");
  std::string path = folder + "/tour.pc";
  std::vector<std::string> jpegs;
  nlohmann::json entries = nlohmann::json::array();
  std::vector<orv::PackageFile> files;
  for (int i = 0; i < kImages; ++i) {
    jpegs.push_back(orv::bench::PanoramaJpeg(kWidth, kHeight, i * 13));
    std::string file = "room" + std::to_string(i) + ".jpg";
    entries.push_back({{"name", EntryName(i)}, {"kind", "texture"}, {"file", file}});
    files.push_back({file, jpegs.back()});
  }
  files.push_back({"manifest.json", nlohmann::json{{"entries", entries}}.dump()});
  std::string error = orv::WritePackage(path, files);
  if (!error.empty()) orv::bench::Fail(error);

  std::vector<double> app, plain;
  int64_t peakKb = 0;
  for (int r = 0; r < kRounds; ++r) {
    plain.push_back(PlainDecode(jpegs));
    AppLoad load = AppLoadOnce(path);
    app.push_back(load.ms);
    peakKb = std::max(peakKb, load.peakGrowthKb);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);

  double a = orv::bench::Median(app), p = orv::bench::Median(plain);
  unsigned workers = orv::DecodePool::Shared().Workers();
  int64_t textureKb = int64_t(kImages) * kWidth * kHeight * 4 / 1024;
  int64_t limitKb = textureKb + int64_t(workers) * kWidth * kHeight * 4 / 1024;
  std::printf("tour package, %d JPEGs of %dx%d, median of %d, %u decode workers on %u cores\n", kImages, kWidth,
              kHeight, kRounds, workers, std::thread::hardware_concurrency());
  std::printf("tour package load %.1f ms  single-core tjDecompress2 %.1f ms  ratio %.3f (target %.2f)\n", a, p, a / p,
              kTarget);
  std::printf("peak growth during a load %lld kB (textures %lld kB; limit %lld kB)\n",
              static_cast<long long>(peakKb), static_cast<long long>(textureKb), static_cast<long long>(limitKb));
  return a / p <= kTarget && peakKb <= limitKb ? 0 : 1;
}

// A show-unit package of the sample development (its glTF model with the model's buffer, the
// day and night JPEGs, panels, texts, an animator), packed as the packer packs it: the app's load
// (open, take every entry by its kind, until the textures' pixels are there and the package is
// closed; a fresh loader each time) against the plain libraries doing the same parsing and
// decoding on one core (tinygltf reading the model and its buffer, tjDecompress2 of each JPEG to
// RGBA). Alternates the two; prints each median, their ratio and the target. Exits 1 when the
// ratio is above it.
#include <stdlib.h>
#include <tiny_gltf.h>
#include <turbojpeg.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backends/linux/decode_pool.h"
#include "backends/linux/package_writer.h"
#include "backends/linux/package_zip.h"
#include "bench_scenes.h"
#include "engine/core/runtime.h"

namespace {

constexpr int kRounds = 21;
constexpr double kTarget = 0.8;
constexpr const char* kUnit = "ShowUnitType72";
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) orv::bench::Fail("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Entry {
  std::string name, kind, file;
};

std::vector<Entry> ManifestOf(const std::filesystem::path& folder) {
  auto manifest = nlohmann::json::parse(ReadFile(folder / "manifest.json"));
  std::vector<Entry> entries;
  for (const auto& e : manifest.at("entries"))
    entries.push_back({e.at("name").get<std::string>(), e.at("kind").get<std::string>(), e.at("file").get<std::string>()});
  return entries;
}

double PlainLoad(const std::filesystem::path& folder, const std::vector<Entry>& entries) {
  auto start = Clock::now();
  tjhandle tj = tjInitDecompress();
  for (const Entry& e : entries) {
    if (e.file.ends_with(".gltf")) {
      tinygltf::TinyGLTF gltf;
      tinygltf::Model model;
      std::string error, warning;
      if (!gltf.LoadASCIIFromFile(&model, &error, &warning, (folder / e.file).string()))
        orv::bench::Fail("plain glTF: " + error);
    } else if (e.kind == "texture") {
      std::string jpeg = ReadFile(folder / e.file);
      auto bytes = reinterpret_cast<const unsigned char*>(jpeg.data());
      int w = 0, h = 0, sub = 0, space = 0;
      if (tjDecompressHeader3(tj, bytes, jpeg.size(), &w, &h, &sub, &space) != 0) orv::bench::Fail("plain header");
      std::unique_ptr<unsigned char[]> rgba(new unsigned char[size_t(w) * size_t(h) * 4]);
      if (tjDecompress2(tj, bytes, jpeg.size(), rgba.get(), w, 0, h, TJPF_RGBA, 0) != 0)
        orv::bench::Fail("plain decode of " + e.file);
    }
  }
  tjDestroy(tj);
  return Milliseconds(Clock::now() - start);
}

double AppLoad(const std::string& path, const std::vector<Entry>& entries) {
  orv::Runtime runtime;  // the takes build in a scene of their own
  runtime.SetScene(std::make_unique<orv::Scene>());
  auto start = Clock::now();
  orv::ZipPackageLoader loader;
  auto opened = loader.Open(path);
  if (!opened.package) orv::bench::Fail(opened.error);
  std::vector<std::shared_ptr<orv::Texture>> textures;
  for (const Entry& e : entries) {
    bool taken = true;
    if (e.kind == "template") taken = bool(opened.package->TakeTemplate(e.name));
    else if (e.kind == "texture") taken = bool(textures.emplace_back(opened.package->TakeTexture(e.name)));
    else if (e.kind == "material") taken = bool(opened.package->TakeMaterial(e.name));
    else if (e.kind == "text") taken = opened.package->TakeText(e.name).has_value();
    else if (e.kind == "animator") taken = bool(opened.package->TakeAnimator(e.name));
    if (!taken) orv::bench::Fail("the package's entry " + e.name + " does not load");
  }
  for (auto& t : textures)
    if (t->Pixels().empty()) orv::bench::Fail("a texture did not decode");
  opened.package->Close();
  return Milliseconds(Clock::now() - start);
}

}  // namespace

int main() {
  std::filesystem::path source = std::filesystem::path(ORVANTA_SOURCE_DIR) / "sample/packages/InteractiveObject" / kUnit;
  std::string folder = (std::filesystem::temp_directory_path() / "orvanta-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) orv::bench::Fail("cannot create a temporary folder");
  std::string path = folder + "/" + kUnit + ".pc";
  orv::PackageReport report = orv::PackFolder(source.string(), path);
  if (!report.problems.empty()) orv::bench::Fail(source.string() + ": " + report.problems.front());
  std::vector<Entry> entries = ManifestOf(source);

  std::vector<double> app, plain;
  for (int r = 0; r < kRounds; ++r) {
    plain.push_back(PlainLoad(source, entries));
    app.push_back(AppLoad(path, entries));
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);

  double a = orv::bench::Median(app), p = orv::bench::Median(plain);
  std::printf("show-unit package %s (%zu entries, %llu bytes), median of %d, %u decode workers\n", kUnit,
              entries.size(), static_cast<unsigned long long>(report.packageBytes), kRounds,
              orv::DecodePool::Shared().Workers());
  std::printf("show-unit package load %.2f ms  single-core tinygltf + tjDecompress2 %.2f ms  ratio %.3f (target %.2f)\n", a, p,
              a / p, kTarget);
  return a / p <= kTarget ? 0 : 1;
}

#include "host/development.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backends/linux/background_decode.h"
#include "backends/linux/gltf_import.h"
#include "backends/linux/image_codecs.h"
#include "backends/linux/image_probe.h"
#include "backends/linux/wav_audio.h"
#include "engine/scene_file/scene_file.h"
#include "engine/scene_file/scene_reading.h"

namespace orv {
namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneFileError(path, "cannot be read");
  return {std::istreambuf_iterator<char>(in), {}};
}

// Read as scene files are, so that a mistake names its place the same way.
nlohmann::json ReadJson(const std::string& path) { return scene_reading::ParseJson(path, scene_reading::ReadText(path)); }

// The pictures of a scene are decoded only when something first asks for their pixels (the
// renderer, when it draws one): a scene file reads and checks each header and goes on, so the
// app starts fast and keeps in memory only the pictures it has shown. A body that fails after a
// sound header leaves the texture without pixels; the decode says so on standard error, since it
// may run off the interface thread, which alone writes the log.
std::shared_ptr<Texture> TextureFromFile(const std::string& path) {
  auto bytes = ReadBytes(path);
  auto size = ProbeImageSize(bytes);
  if (!size) throw SceneFileError(path, "not a PNG or JPEG file");
  // Checked on the header's size, before pixels are decoded or memory is taken for them.
  if (!WithinImageBudget(size->width, size->height))
    throw SceneFileError(path, "the image is " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                                   ", more than an image may be");
  // The decode may run long after this returns, so it gets its own copy of the bytes and the path.
  BackgroundDecode decode =
      DecodeInBackground(std::filesystem::path(path).stem().string(), std::string(bytes.begin(), bytes.end()), *size,
                         [path](const std::string& why) { std::fprintf(stderr, "Loader: %s: %s\n", path.c_str(), why.c_str()); },
                         DecodeStart::WhenAskedFor);
  decode.texture->releaseAfterUpload = false;
  return decode.texture;
}

AssetResolver FileAssets() {
  return {
      .loadTexture = TextureFromFile,
      .loadAudio = [](const std::string& path) {
        std::string error;
        auto clip = DecodeWav(ReadBytes(path), &error);
        if (!clip) throw SceneFileError(path, error);
        clip->name = std::filesystem::path(path).stem().string();
        return clip;
      },
      .loadModelMesh = [](const std::string& path, const std::string& mesh) -> std::shared_ptr<Mesh> {
        auto folder = std::filesystem::path(path).parent_path();
        // Reads the files a model refers to, relative to the model's folder. A missing one is
        // reported through `error` and ends up in the import's result, while one that exists but
        // cannot be opened throws from ReadBytes.
        GltfFileReader read = [&](const std::string& uri, std::string* error) -> std::optional<std::vector<uint8_t>> {
          std::error_code ec;
          if (!std::filesystem::is_regular_file(folder / uri, ec)) {
            *error = uri + " is missing";
            return std::nullopt;
          }
          return ReadBytes((folder / uri).string());
        };
        auto bytes = ReadBytes(path);
        GltfResult model = ImportGltf(bytes, std::filesystem::path(path).extension() == ".glb", read);
        if (!model.model) throw SceneFileError(path, model.error);
        // The first mesh of that name wins. A model without it gives null, unlike a model that
        // fails to import, which throws.
        for (const GltfMesh& m : model.model->meshes)
          if (m.mesh->name == mesh) return m.mesh;
        return nullptr;
      },
  };
}

Runtime::SceneFactory SceneAt(const std::string& path) {
  // The "files" key marks a manifest. It is looked up here once and captured, so the factory does
  // not decide again.
  bool manifest = ReadJson(path).contains("files");
  return [path, manifest] {
    return manifest ? LoadSceneManifest(path, FileAssets()) : LoadSceneFiles({path}, FileAssets());
  };
}

}  // namespace

std::vector<Runtime::SceneFactory> LoadDevelopment(const std::string& path) {
  auto json = ReadJson(path);
  // A file without a scene list is itself the only scene.
  if (!json.contains("scenes")) return {SceneAt(path)};
  const auto& scenes = json["scenes"];
  if (!scenes.is_array() || scenes.empty()) throw SceneFileError(path, "/scenes: a list of scene files");
  std::vector<Runtime::SceneFactory> factories;
  auto folder = std::filesystem::path(path).parent_path();
  for (size_t i = 0; i < scenes.size(); ++i) {
    if (!scenes[i].is_string()) throw SceneFileError(path, "/scenes/" + std::to_string(i) + ": a file name");
    // Entries are relative to the development file: "main/scenes.json" listed in
    // "dev/development.json" opens "dev/main/scenes.json".
    factories.push_back(SceneAt((folder / scenes[i].get<std::string>()).string()));
  }
  return factories;
}

std::string SampleDevelopmentPath() { return std::string(ORVANTA_SAMPLE_DIR) + "/development.json"; }

std::string InstallPackagedFiles(const std::string& developmentPath, const std::string& deviceFolder) {
  namespace fs = std::filesystem;
  fs::path packaged = fs::path(developmentPath).parent_path() / "Packaged";
  std::error_code ec;
  // Having no packaged files is normal and not an error.
  if (!fs::is_directory(packaged, ec)) return {};
  // The copy runs only if this worked, so `ec` still holds the first failure when the text is
  // made. The folder's contents go straight into the device folder, without a "Packaged" level.
  fs::create_directories(deviceFolder, ec);
  if (!ec)
    fs::copy(packaged, deviceFolder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  return ec ? "cannot install the packaged files of " + packaged.string() + ": " + ec.message() : "";
}

}  // namespace orv

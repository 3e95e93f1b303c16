// The content-package loader of the Linux desktop: zip archives (libzip) in the format of
// package_format.h. Open reads the archive's directory and manifest and checks them (every named
// file is in the archive, no file and not all together larger than the limits, every texture's
// stated size and all of them together within the pixel budget). Files are read in bounded chunks
// and checked against the size the directory states, never allocated from it. Entries are read
// and decoded when taken, except the textures: Open reads each texture's file and hands it to the
// decode workers (decode_pool.h) at once, and a take returns the texture while its pixels may
// still be arriving (Texture::Pixels waits for them); Close waits for the decodes still running
// and reports those that failed. Decoded entries are kept for later takes and later opens of the same,
// unchanged file until ClearCache. Templates go into the current scene's templates, so they last as
// long as that scene; ClearCache leaves them there, since takers may still hold them, and the next
// take makes a new one. A template file in the scene-file form is one ObjectSpec (engine/scene_file/scene_file.h)
// that names the package's texture and material entries as its assets, refers only into its own
// tree, and binds only controllers of the current scene.
//
// A take that fails returns none and logs "Loader: <package>: <entry>: <reason>"; an entry that is
// missing or of another kind returns none without a log line, as optional entries are common.
//
// Does not: write packages (package_writer.h), read archives other than zip, check signatures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/linux/gltf_import.h"
#include "backends/linux/package_format.h"
#include "platform/content_package.h"

namespace orv {

struct PackageLimits {
  uint64_t maxFileBytes = uint64_t(512) << 20;     // one file of the archive, uncompressed
  uint64_t maxTotalBytes = uint64_t(2) << 30;      // the files the manifest names, together
  uint64_t maxDocumentBytes = uint64_t(64) << 20;  // materials, animators, scene-file trees, .gltf
  uint64_t maxManifestBytes = uint64_t(1) << 20;   // refused before it is read: kMaxManifestEntries fit
  int maxImageSide = kMaxImageSide;
  int64_t maxPackagePixels = int64_t(128) << 20;  // the package's textures together, checked at open
  uint64_t maxModelBytes = uint64_t(1) << 30;  // what one model decodes to (GltfLimits::maxBytes)
  uint64_t maxModelItems = 1000000;            // nodes, meshes ... of one model
};

class ZipPackage;

class ZipPackageLoader final : public ContentPackageLoader {
 public:
  explicit ZipPackageLoader(PackageLimits limits = {});
  ~ZipPackageLoader() override;

  PackageOpenResult Open(const std::string& path) override;
  // Open with the package's own type, which also lists the entries.
  std::shared_ptr<ZipPackage> OpenZip(const std::string& path, std::string* error);
  void ClearCache() override;

 private:
  struct Cache;
  PackageLimits limits_;
  std::shared_ptr<Cache> cache_;
};

class ZipPackage final : public ContentPackage {
 public:
  struct Impl;
  explicit ZipPackage(std::unique_ptr<Impl> impl);
  ~ZipPackage() override;

  const std::string& Path() const override;
  std::optional<PackageEntryKind> KindOf(std::string_view entry) const override;
  const std::vector<ManifestEntry>& Entries() const;

  Ref<Template> TakeTemplate(std::string_view entry) override;
  std::shared_ptr<Texture> TakeTexture(std::string_view entry) override;
  std::shared_ptr<Material> TakeMaterial(std::string_view entry) override;
  std::optional<std::string> TakeText(std::string_view entry) override;
  std::shared_ptr<AnimatorController> TakeAnimator(std::string_view entry) override;
  void Close() override;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv

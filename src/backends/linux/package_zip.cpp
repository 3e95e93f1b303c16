/*
 * Opens zip archives as content packages and turns their entries into engine objects. OpenZip
 * checks the manifest and the sizes, picks the cache bucket for the path and starts the texture
 * decodes. Each take then runs a loader of Impl inside Take, which turns an exception into a log
 * line and an empty result. Loaders build on each other: templates pull in materials, materials
 * pull in textures, and file bytes come through Read. Results other than text stay in the bucket,
 * which packages opened from the same unchanged file share, so they can outlive the package that
 * made them.
 */
#include "backends/linux/package_zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "backends/linux/background_decode.h"
#include "backends/linux/bounded_json.h"
#include "backends/linux/image_codecs.h"
#include "backends/linux/image_probe.h"
#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"
#include "platform/log.h"

namespace orv {
namespace {

// Thrown by the loaders through Fail, with a reason fit for the log. Callers that load one entry
// on behalf of another catch it and throw again with their own context in front.
class EntryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& reason) { throw EntryError(reason); }

// Without a current runtime the line goes to stderr, so failures outside one are still seen.
void Report(std::string line) {
  if (Runtime::HasCurrent())
    Log(std::move(line));
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::string Bytes(uint64_t n) { return std::to_string(n) + " bytes"; }

// Identifies one version of a file, so that a cache never serves entries of a replaced package.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  // Size and time tell apart a file rewritten in place, which keeps its device and inode.
  off_t size = 0;
  int64_t modifiedNs = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Decodes each sequence to its code point and tests the value as well as the byte pattern. An
// empty string is valid.
bool ValidUtf8(std::string_view s) {
  // Indexed by the number of continuation bytes; slot 0 is not used, since ASCII bytes are skipped
  // earlier.
  static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};  // overlong forms are refused
  for (size_t i = 0; i < s.size();) {
    auto c = uint8_t(s[i]);
    int extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      extra = 1, cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      extra = 2, cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // The lead byte counts too: a three-byte form has extra = 2, so with 2 bytes left the test 2
    // <= 2 refuses it before the loop could read past the end.
    if (s.size() - i <= size_t(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      auto cc = uint8_t(s[i + size_t(k)]);
      if ((cc & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    // C0 80 decodes to 0, below 0x80, and is refused as overlong; ED A0 80 decodes to 0xD800, a
    // surrogate, and is refused as well.
    if (cp < kSmallest[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += size_t(extra) + 1;
  }
  return true;
}

// Only a view: the string must outlive it and stay unchanged.
std::span<const uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// What an image file says of itself, checked against the limits before anything is decoded.
ImageSize CheckImage(const std::string& bytes, int maxSide) {
  auto size = ProbeImageSize(AsBytes(bytes));
  if (!size) Fail("not a PNG or JPEG file");
  // A side within maxSide is not enough, as width and height together must also fit the image
  // budget.
  if (size->width > maxSide || size->height > maxSide || !WithinImageBudget(size->width, size->height))
    Fail("the image is " + std::to_string(size->width) + " x " + std::to_string(size->height) + " (at most " +
         std::to_string(maxSide) + " a side)");
  return *size;
}

std::shared_ptr<Texture> DecodeTexture(const std::string& bytes, int maxSide) {
  // Must come before DecodeImage, so that an oversized image is refused from its header alone.
  CheckImage(bytes, maxSide);
  std::string why;
  auto decoded = DecodeImage(AsBytes(bytes), &why);
  if (!decoded) Fail(why);
  return std::make_shared<Texture>(std::move(*decoded));
}

// The folder of `file` joined with a relative URI, "." parts dropped.
std::string JoinInside(const std::string& file, const std::string& uri) {
  // "models/a.gltf" with "./tex//b.png" gives "models/tex/b.png". A ".." part is kept as it
  // stands, so it is not resolved to a parent folder.
  size_t slash = file.rfind('/');
  std::string joined = slash == std::string::npos ? uri : file.substr(0, slash + 1) + uri;
  std::string out;
  size_t start = 0;
  // With start equal to the size the last part is empty and dropped; start then passes the size
  // and ends the loop.
  while (start <= joined.size()) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    std::string_view part(joined.data() + start, end - start);
    if (part != "." && !part.empty()) out += (out.empty() ? "" : "/") + std::string(part);
    start = end + 1;
  }
  return out;
}

// Decoded entries of one package file, shared by its opens until the loader's cache is cleared.
struct CachedEntry {
  // A loader fills the field of its own kind. An empty field means not loaded yet, or failed, so
  // the next take loads it.
  Ref<Template> templ;
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Material> material;
  std::shared_ptr<AnimatorController> animator;
};

// Held by the loader and by each open package that uses it, so replacing it in the loader does not
// take it from those packages.
struct CacheBucket {
  FileStamp stamp;
  std::map<std::string, CachedEntry, std::less<>> entries;
};

// A texture handed out while a worker decodes it; its failure is reported when the package
// closes, since only the interface thread writes the log.
struct PendingDecode {
  std::string entry;
  BackgroundDecode decode;
};

}  // namespace

struct ZipPackageLoader::Cache {
  // Keyed by the path exactly as given to Open; two spellings of one path have separate buckets.
  std::map<std::string, std::shared_ptr<CacheBucket>, std::less<>> byPath;
};

struct ZipPackage::Impl {
  std::string path;
  PackageLimits limits;
  zip_t* archive = nullptr;
  std::vector<ManifestEntry> entries;
  // Positions in `entries`, which must not be reordered once this is filled.
  std::map<std::string, size_t, std::less<>> byName;
  // Set by OpenZip only after its checks. Cached dereferences it, so nothing may be loaded before
  // that.
  std::shared_ptr<CacheBucket> cache;
  std::vector<PendingDecode> decoding;
  // Pixels of the textures this package decoded or began to decode; those found in the cache add
  // nothing.
  int64_t pixelsDecoded = 0;

  // Also cleans up after an open that failed halfway.
  ~Impl() { Close(); }

  // Every texture's header within the image budget and all of them within the package's, before
  // anything is decoded. A header the probe cannot place within the first bytes is left to decoding.
  void CheckPixelBudget() const {
    constexpr uint64_t kHeaderBytes = 64 * 1024;
    std::set<std::string, std::less<>> seen;
    int64_t total = 0;
    for (const ManifestEntry& e : entries) {
      // Several entries may name one file, whose pixels count once here.
      if (e.kind != PackageEntryKind::Texture || !seen.insert(e.file).second) continue;
      // A file longer than the prefix is read only in part and so without its checksum test, which
      // comes with the full read.
      auto size = ProbeImageSize(AsBytes(Read(e.file, limits.maxFileBytes, kHeaderBytes)));
      if (!size) continue;
      if (size->width > limits.maxImageSide || size->height > limits.maxImageSide ||
          !WithinImageBudget(size->width, size->height))
        Fail(e.name + ": the image is " + std::to_string(size->width) + " x " + std::to_string(size->height) +
             " (at most " + std::to_string(kMaxImagePixels) + " pixels, " + std::to_string(limits.maxImageSide) +
             " a side)");
      // Widened before multiplying, so the product cannot overflow an int.
      total += int64_t(size->width) * size->height;
      if (total > limits.maxPackagePixels)
        Fail("the package's images come to more than " + std::to_string(limits.maxPackagePixels) + " pixels");
    }
  }

  // May be called again: the archive is then null and no decode is left. The decodes own their
  // bytes and do not need the archive. Later reads fail with "the package is closed", while
  // entries already cached can still be taken.
  void Close() {
    if (archive) zip_discard(archive);
    archive = nullptr;
    SettleDecodes();
  }

  // Waits for this package's decodes; a failed one is forgotten by the cache, so that the next
  // take tries again, and reported.
  void SettleDecodes() {
    for (PendingDecode& d : decoding) {
      // Waits until the decode is done; `error` may only be read after that.
      d.decode.texture->Pixels();
      if (d.decode.error->empty()) continue;
      Report("Loader: " + path + ": " + d.entry + ": " + *d.decode.error);
      auto it = cache->entries.find(d.entry);
      // The bucket is shared and can be cleared meanwhile, so the entry may hold a newer texture,
      // which has to stay.
      if (it != cache->entries.end() && it->second.texture == d.decode.texture) it->second.texture = nullptr;
    }
    decoding.clear();
  }

  // Starts decoding every texture of the package on the workers, each as soon as its file is
  // read, so that decoding runs while the rest is read and taken. A file that cannot be read
  // or checked is left to its take, which reports it.
  void StartDecodes() {
    for (const ManifestEntry& e : entries) {
      // A texture left by an earlier open of the same file is used as it is.
      if (e.kind != PackageEntryKind::Texture || Cached(e).texture) continue;
      try {
        std::string bytes = Read(e.file, limits.maxFileBytes);
        ImageSize size = CheckImage(bytes, limits.maxImageSide);
        // One that would pass the package's budget is not started; its take decides.
        if (pixelsDecoded + int64_t(size.width) * size.height > limits.maxPackagePixels) continue;
        pixelsDecoded += int64_t(size.width) * size.height;
        decoding.push_back({e.name, DecodeInBackground(e.name, std::move(bytes), size)});
        // Cached while still decoding, so takes and materials share this texture instead of
        // decoding it again.
        Cached(e).texture = decoding.back().decode.texture;
      } catch (const EntryError&) {
      }
    }
  }

  // ---- files of the archive ---------------------------------------------------------------

  zip_int64_t Locate(const std::string& file, zip_uint64_t* size) const {
    zip_int64_t index = zip_name_locate(archive, file.c_str(), 0);
    if (index < 0) return -1;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return -1;
    *size = st.size;
    return index;
  }

  // The whole file, or only its first `prefix` bytes. The directory's size is only believed as far
  // as the bytes bear it out: memory grows with what arrives, a chunk at a time.
  std::string Read(const std::string& file, uint64_t maxBytes, uint64_t prefix = UINT64_MAX) const {
    constexpr zip_uint64_t kChunk = 1 << 20;
    if (!archive) Fail("the package is closed");
    zip_uint64_t size = 0;
    zip_int64_t index = Locate(file, &size);
    if (index < 0) Fail("no file \"" + file + "\" in the archive");
    // Judged by the stated size, before any data is read.
    if (size > maxBytes) Fail("\"" + file + "\" is " + Bytes(size) + " (at most " + Bytes(maxBytes) + ")");
    zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!f) Fail("cannot read \"" + file + "\": " + zip_strerror(archive));
    // A 3 MiB file with a 64 KiB prefix wants 64 KiB; without a prefix the whole size is wanted.
    const zip_uint64_t wanted = std::min<zip_uint64_t>(size, prefix);
    std::string data;
    std::string error;
    while (data.size() < wanted) {
      size_t at = data.size();
      // A file of 2.5 MiB grows the buffer to 1, 2 and then 2.5 MiB, provided each read fills its
      // chunk.
      data.resize(at + std::min<zip_uint64_t>(kChunk, wanted - at));
      zip_int64_t n = zip_fread(f, data.data() + at, data.size() - at);
      if (n <= 0) {
        error = n < 0 ? zip_file_strerror(f) : "the file is shorter than the archive's directory says";
        break;
      }
      // A read may return less than asked; cutting back to what arrived makes the next one
      // continue right behind it.
      data.resize(at + size_t(n));
    }
    // A prefix read stops before the end, where neither the length nor the checksum can be tested.
    if (error.empty() && wanted == size) {
      // Reading past the end makes the library check the checksum.
      char extra;
      zip_int64_t n = zip_fread(f, &extra, 1);
      if (n > 0) error = "the file is longer than the archive's directory says";
      if (n < 0) error = zip_file_strerror(f);
    }
    // `error` holds its own copy of the library's text, so the file can be closed before failing.
    zip_fclose(f);
    if (!error.empty()) Fail("cannot read \"" + file + "\": " + error);
    return data;
  }

  // ---- entries ----------------------------------------------------------------------------

  const ManifestEntry* Find(std::string_view name, PackageEntryKind kind) const {
    // An entry of another kind counts as missing. The pointer stays good as long as `entries` is
    // not changed.
    auto it = byName.find(name);
    if (it == byName.end() || entries[it->second].kind != kind) return nullptr;
    return &entries[it->second];
  }

  // Adds an empty record on first use. The map keeps references valid while other entries are
  // added, which loaders rely on when they load further entries; clearing the bucket ends that.
  CachedEntry& Cached(const ManifestEntry& e) { return cache->entries[e.name]; }

  std::shared_ptr<Texture> TextureOf(const ManifestEntry& e) {
    CachedEntry& c = Cached(e);
    // Usually the texture from StartDecodes. Decoding right here happens when that one was not
    // started, failed or was cleared from the cache.
    if (c.texture) return c.texture;
    auto texture = DecodeTexture(Read(e.file, limits.maxFileBytes), limits.maxImageSide);
    pixelsDecoded += int64_t(texture->width) * texture->height;
    if (pixelsDecoded > limits.maxPackagePixels)
      Fail("the package's images come to more than " + std::to_string(limits.maxPackagePixels) + " pixels");
    texture->name = e.name;
    texture->releaseAfterUpload = true;
    // Stored last, so a failure above caches nothing.
    return c.texture = texture;
  }

  std::shared_ptr<Material> MaterialOf(const ManifestEntry& e) {
    CachedEntry& c = Cached(e);
    if (c.material) return c.material;
    std::string why;
    auto desc = ParseMaterial(Read(e.file, limits.maxDocumentBytes), e.file, &why);
    if (!desc) Fail(why);
    auto m = std::make_shared<Material>();
    m->name = e.name;
    m->shader = desc->shader;
    m->color = desc->color;
    for (auto& [property, value] : desc->floats) m->SetFloat(property, value);
    for (auto& [property, textureName] : desc->textures) {
      const ManifestEntry* t = Find(textureName, PackageEntryKind::Texture);
      // One missing texture fails the whole material rather than leaving the property unset.
      if (!t) Fail("texture property " + property + " names \"" + textureName + "\", which is not a texture entry");
      try {
        // Taken through the cache, so materials that name the same texture share one object.
        m->SetTexture(property, TextureOf(*t));
      } catch (const EntryError& err) {
        Fail("texture property " + property + ": " + textureName + ": " + err.what());
      }
    }
    // Cached only once all its textures are set, so no half-made material is handed out later.
    return c.material = m;
  }

  GltfModel Model(const std::string& file) {
    FileForm form = FormOfFile(file);
    // A .glb can carry its buffers and images inside and gets the larger file limit; other forms
    // are read as documents.
    std::string bytes = Read(file, form == FileForm::Glb ? limits.maxFileBytes : limits.maxDocumentBytes);
    // Resolves URIs against the model's own folder inside the archive. It refers to `file` and
    // this object, so it must not be kept beyond the import. Failures go back as a message instead
    // of an exception through the importer.
    GltfFileReader reader = [this, &file](const std::string& uri,
                                          std::string* error) -> std::optional<std::vector<uint8_t>> {
      try {
        std::string data = Read(JoinInside(file, uri), limits.maxFileBytes);
        return std::vector<uint8_t>(data.begin(), data.end());
      } catch (const EntryError& e) {
        *error = e.what();
        return std::nullopt;
      }
    };
    GltfLimits gltf{
        .maxBytes = limits.maxModelBytes, .maxItems = limits.maxModelItems, .maxImageSide = limits.maxImageSide};
    GltfResult result = ImportGltf(AsBytes(bytes), form == FileForm::Glb, reader, gltf);
    if (!result.model) Fail(file + ": " + result.error);
    return std::move(*result.model);
  }

  Ref<Template> TemplateOf(const ManifestEntry& e) {
    if (!HasCurrentScene()) Fail("no scene to hold the template");
    Scene& scene = CurrentScene();
    CachedEntry& c = Cached(e);
    // A template belongs to one scene, so a cached one made in another scene is replaced by a new
    // one.
    if (c.templ && &c.templ->Root().GetScene() == &scene) return c.templ;
    Template& t = IsModelForm(FormOfFile(e.file)) ? ModelTemplate(scene, e) : SceneFileTemplate(scene, e);
    c.templ = Ref<Template>(t);
    return c.templ;
  }

  // Its assets are the package's texture and material entries, taken as any take would.
  Template& SceneFileTemplate(Scene& scene, const ManifestEntry& e) {
    std::string why;
    auto desc = ParseBoundedJson(Read(e.file, limits.maxDocumentBytes), &why);
    if (!desc) Fail(e.file + ": " + why);
    // Textures are tried before materials. A name that is neither gives null, while an asset that
    // fails to load throws and ends the whole template.
    TemplateAssets findAsset = [this](std::string_view name) -> std::shared_ptr<Asset> {
      if (const ManifestEntry* t = Find(name, PackageEntryKind::Texture)) return TextureOf(*t);
      if (const ManifestEntry* m = Find(name, PackageEntryKind::Material)) return MaterialOf(*m);
      return nullptr;
    };
    return LoadTemplateJson(scene, e.name, e.file, *desc, findAsset);
  }

  Template& ModelTemplate(Scene& scene, const ManifestEntry& e) {
    // The model and its materials are loaded before AddTemplate, so a failure there leaves no
    // template in the scene.
    GltfModel model = Model(e.file);
    // Surfaces named in the manifest, or named like a material entry, use the package's material.
    std::set<std::string, std::less<>> used;
    for (auto& material : model.materials) {
      auto mapped = e.materials.find(material->name);
      // The manifest's mapping wins: with "Wood" mapped to "oak", the surface takes "oak" even if
      // a material entry "Wood" exists. A surface with no match keeps the model's own material.
      const ManifestEntry* target = mapped != e.materials.end() ? Find(mapped->second, PackageEntryKind::Material)
                                                                : Find(material->name, PackageEntryKind::Material);
      if (!target) continue;
      if (mapped != e.materials.end()) used.insert(mapped->first);
      try {
        // Replaced in its slot, so the indices that meshes hold still fit.
        material = MaterialOf(*target);
      } catch (const EntryError& err) {
        Fail("material " + target->name + ": " + err.what());
      }
    }
    // Each key of the mapping has to have been used by a surface, or the take fails.
    for (auto& [name, entry] : e.materials)
      if (!used.contains(name)) Fail("\"materials\" names \"" + name + "\", which the model does not have");
    Template& t = scene.AddTemplate(e.name);
    BuildTree(scene, model, t.Root());
    return t;
  }

  // Depth first without recursion: a package decides how deep the tree is.
  static void BuildTree(Scene& scene, const GltfModel& model, Object& root) {
    // Node index and the transform to hang it under.
    std::vector<std::pair<int, Transform*>> stack;
    // Pushed in reverse, so that the first root is popped first and objects are created in the
    // model's order.
    for (auto it = model.roots.rbegin(); it != model.roots.rend(); ++it) stack.emplace_back(*it, &root.GetTransform());
    while (!stack.empty()) {
      // A copy, since pop_back destroys the element itself.
      auto [index, parent] = stack.back();
      stack.pop_back();
      const GltfNode& node = model.nodes[size_t(index)];
      Object& o = scene.CreateObject(node.name, parent, false);
      Transform& t = o.GetTransform();
      t.SetLocalPosition(node.position);
      t.SetLocalRotation(node.rotation);
      t.SetLocalScale(node.scale);
      // A negative index means a node without a mesh, which still becomes an object to hold its
      // children.
      if (node.mesh >= 0) {
        const GltfMesh& mesh = model.meshes[size_t(node.mesh)];
        auto& renderer = o.AddComponent<Renderer>();
        renderer.mesh = mesh.mesh;
        for (int m : mesh.materials) renderer.materials.push_back(model.materials[size_t(m)]);
      }
      // The children lie on top of the stack, so this subtree is finished before the next sibling
      // starts.
      for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.emplace_back(*it, &t);
    }
  }

  std::shared_ptr<AnimatorController> AnimatorOf(const ManifestEntry& e) {
    CachedEntry& c = Cached(e);
    if (c.animator) return c.animator;
    std::string why;
    auto desc = ParseAnimator(Read(e.file, limits.maxDocumentBytes), e.file, &why);
    if (!desc) Fail(why);
    auto a = std::make_shared<AnimatorController>();
    a->name = e.name;
    a->clipByTrigger = desc->clipByTrigger;
    // Without a clips file the controller has no clips of its own and its trigger names are not
    // checked.
    if (!e.clips.empty()) {
      // Of two clips with the same name the first is kept.
      for (auto& clip : Model(e.clips).clips) a->clips.emplace(clip->name, clip);
      for (auto& [trigger, clip] : a->clipByTrigger)
        if (!a->clips.contains(clip))
          Fail("trigger " + trigger + " plays \"" + clip + "\", which " + e.clips + " does not have");
    }
    // Reached only when every trigger found its clip, or no clips file is named.
    return c.animator = a;
  }

  // Not cached: each take reads the file again, and so fails once the package is closed.
  std::string TextOf(const ManifestEntry& e) const {
    std::string text = Read(e.file, limits.maxFileBytes);
    // The byte order mark is valid UTF-8 and would otherwise end up as the first character of the
    // text.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (!ValidUtf8(text)) Fail("\"" + e.file + "\" is not UTF-8 text");
    return text;
  }

  // Runs one take: a missing or other-kind entry is none quietly, a failure is none with its line.
  template <class T, class F>
  T Take(std::string_view name, PackageEntryKind kind, F&& load) {
    const ManifestEntry* e = Find(name, kind);
    if (!e) return T{};
    // Covers the whole load, nested entries included, so one failed take writes one line, named
    // after the entry that was asked for.
    try {
      return load(*e);
    } catch (const std::exception& err) {  // EntryError, and allocation failures
      Report("Loader: " + path + ": " + e->name + ": " + err.what());
      return T{};
    }
  }
};

// ---- ZipPackage -----------------------------------------------------------------------------

ZipPackage::ZipPackage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipPackage::~ZipPackage() = default;

const std::string& ZipPackage::Path() const { return impl_->path; }

// Needs only the manifest data, so it still answers after Close.
std::optional<PackageEntryKind> ZipPackage::KindOf(std::string_view entry) const {
  auto it = impl_->byName.find(entry);
  if (it == impl_->byName.end()) return std::nullopt;
  return impl_->entries[it->second].kind;
}

const std::vector<ManifestEntry>& ZipPackage::Entries() const { return impl_->entries; }

Ref<Template> ZipPackage::TakeTemplate(std::string_view entry) {
  return impl_->Take<Ref<Template>>(entry, PackageEntryKind::Template,
                                    [&](const ManifestEntry& e) { return impl_->TemplateOf(e); });
}

std::shared_ptr<Texture> ZipPackage::TakeTexture(std::string_view entry) {
  return impl_->Take<std::shared_ptr<Texture>>(entry, PackageEntryKind::Texture,
                                               [&](const ManifestEntry& e) { return impl_->TextureOf(e); });
}

std::shared_ptr<Material> ZipPackage::TakeMaterial(std::string_view entry) {
  return impl_->Take<std::shared_ptr<Material>>(entry, PackageEntryKind::Material,
                                                [&](const ManifestEntry& e) { return impl_->MaterialOf(e); });
}

// An empty file gives an empty string, which differs from the nullopt of a failed take.
std::optional<std::string> ZipPackage::TakeText(std::string_view entry) {
  return impl_->Take<std::optional<std::string>>(entry, PackageEntryKind::Text,
                                                 [&](const ManifestEntry& e) { return impl_->TextOf(e); });
}

std::shared_ptr<AnimatorController> ZipPackage::TakeAnimator(std::string_view entry) {
  return impl_->Take<std::shared_ptr<AnimatorController>>(entry, PackageEntryKind::Animator,
                                                          [&](const ManifestEntry& e) { return impl_->AnimatorOf(e); });
}

void ZipPackage::Close() { impl_->Close(); }

// ---- ZipPackageLoader -----------------------------------------------------------------------

ZipPackageLoader::ZipPackageLoader(PackageLimits limits) : limits_(limits), cache_(std::make_shared<Cache>()) {}
ZipPackageLoader::~ZipPackageLoader() = default;

PackageOpenResult ZipPackageLoader::Open(const std::string& path) {
  PackageOpenResult result;
  result.package = OpenZip(path, &result.error);
  return result;
}

// A failure is logged and also copied to `error`, which may be null. Impl is destroyed on that
// path and closes whatever was opened.
std::shared_ptr<ZipPackage> ZipPackageLoader::OpenZip(const std::string& path, std::string* error) {
  auto impl = std::make_unique<ZipPackage::Impl>();
  impl->path = path;
  impl->limits = limits_;
  try {
    // The stamp and the archive both come from this one descriptor, so they describe the same file
    // even if the path is replaced meanwhile.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(std::string("cannot open the file: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      Fail("not a regular file");
    }
    FileStamp stamp{st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    int code = 0;
    // On success the archive owns the descriptor; on failure it is still ours and is closed below.
    impl->archive = zip_fdopen(fd, ZIP_CHECKCONS, &code);
    if (!impl->archive) {
      ::close(fd);
      zip_error_t ze;
      zip_error_init_with_code(&ze, code);
      std::string why = zip_error_strerror(&ze);
      zip_error_fini(&ze);
      Fail("not a readable zip archive: " + why);
    }
    std::string why;
    auto entries = ParseManifest(impl->Read(std::string(kManifestFile), limits_.maxManifestBytes), &why);
    if (!entries) Fail(why);
    impl->entries = std::move(*entries);

    std::map<std::string, zip_uint64_t> sizes;  // each named file once
    auto check = [&](const std::string& entry, const std::string& file) {
      zip_uint64_t size = 0;
      if (impl->Locate(file, &size) < 0) Fail(entry + ": no file \"" + file + "\" in the archive");
      if (size > limits_.maxFileBytes)
        Fail(entry + ": \"" + file + "\" is " + Bytes(size) + " (at most " + Bytes(limits_.maxFileBytes) + ")");
      // Keyed by file, so one that several entries share adds to the total once.
      sizes[file] = size;
    };
    for (size_t i = 0; i < impl->entries.size(); ++i) {
      const ManifestEntry& e = impl->entries[i];
      impl->byName.emplace(e.name, i);
      check(e.name, e.file);
      if (!e.clips.empty()) check(e.name, e.clips);
    }
    uint64_t total = 0;
    for (auto& [file, size] : sizes) total += size;
    if (total > limits_.maxTotalBytes)
      Fail("the entries' files are " + Bytes(total) + " together (at most " + Bytes(limits_.maxTotalBytes) + ")");
    // Comes after the size checks, since it begins to read the texture files.
    impl->CheckPixelBudget();

    auto& bucket = cache_->byPath[path];
    // A changed stamp means another file at this path: it starts with an empty bucket, while
    // packages open on the old one keep theirs.
    if (!bucket || !(bucket->stamp == stamp)) bucket = std::make_shared<CacheBucket>(CacheBucket{stamp, {}});
    impl->cache = bucket;
    // Needs `cache`, set just above, because it stores each started texture there.
    impl->StartDecodes();
  } catch (const std::exception& e) {
    std::string message = path + ": " + e.what();
    Report("Loader: " + message);
    if (error) *error = message;
    return nullptr;
  }
  return std::make_shared<ZipPackage>(std::move(impl));
}

// Objects already taken live on through their holders, and running decodes keep their textures
// until they are settled.
void ZipPackageLoader::ClearCache() {
  // Packages still open hold their bucket; empty it so they decode afresh too.
  for (auto& [path, bucket] : cache_->byPath) bucket->entries.clear();
  cache_->byPath.clear();
}

}  // namespace orv

/*
 * Turns the text of a package's manifest, material and animator documents into plain structs,
 * refusing a document at its first broken rule. Each Parse function for a document runs inside
 * Guard: it parses bounded JSON, checks the top-level keys and reads the values through small
 * typed readers. These throw FormatError with the place in the message, such as "manifest.json:
 * /entries/3/kind", and Guard turns the exception into an empty optional plus that message. No
 * state is kept between calls.
 */
#include "backends/linux/package_format.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>

#include "backends/linux/bounded_json.h"
#include "engine/scene_file/json_values.h"

namespace orv {
namespace {

using nlohmann::json;

// Has to stay derived from std::exception, because Guard catches by that base and hands what() to
// the caller as the reason.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& reason) { throw FormatError(reason); }

json Parse(std::string_view text, const std::string& file) {
  std::string why;
  auto doc = ParseBoundedJson(text, &why);
  if (!doc) Fail(file + ": " + why);
  // CheckKeys and the lookups by key that follow rely on the document being an object.
  if (!doc->is_object()) Fail(file + ": expected a JSON object");
  return std::move(*doc);
}

// Refusing keys outside the list makes a misspelt optional key, such as "material" for
// "materials", an error instead of a setting that is silently ignored.
void CheckKeys(const json& object, const std::string& where, std::initializer_list<std::string_view> allowed) {
  for (auto& [key, value] : object.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) Fail(where + ": unknown key \"" + key + "\"");
}

// The reference points into `v`, so it must not outlive that JSON value.
const std::string& String(const json& v, const std::string& where) {
  if (!v.is_string() || v.get_ref<const std::string&>().empty()) Fail(where + ": expected a non-empty string");
  return v.get_ref<const std::string&>();
}

float Float(const json& v, const std::string& where) {
  if (!v.is_number()) Fail(where + ": expected a number");
  double d = v.get<double>();
  // Tested as a double before narrowing, since converting a value beyond float's range is
  // undefined: 1e39 is refused, 3e38 passes.
  if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) Fail(where + ": the number is out of range");
  return float(d);
}

std::map<std::string, std::string, std::less<>> StringMap(const json& v, const std::string& where) {
  if (!v.is_object()) Fail(where + ": expected an object of names");
  std::map<std::string, std::string, std::less<>> out;
  for (auto& [key, value] : v.items()) out[key] = String(value, where + "/" + key);
  return out;
}

// The length is counted in bytes. The cast to unsigned char keeps the bytes of non-ASCII UTF-8
// characters, which are negative where char is signed, from being taken for control characters.
bool CleanName(std::string_view name) {
  return !name.empty() && name.size() <= 1024 &&
         std::none_of(name.begin(), name.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

// Goes by the form the extension gives; the file's content is not looked at. A kind without a case
// here fits no file.
bool FileFits(PackageEntryKind kind, FileForm form) {
  switch (kind) {
    case PackageEntryKind::Template:
      return form == FileForm::Json || IsModelForm(form);
    case PackageEntryKind::Texture:
      return form == FileForm::Png || form == FileForm::Jpeg;
    case PackageEntryKind::Material:
    case PackageEntryKind::Animator:
      return form == FileForm::Json;
    case PackageEntryKind::Text:
      return true;
  }
  return false;
}

ManifestEntry ReadEntry(const json& desc, const std::string& where) {
  if (!desc.is_object()) Fail(where + ": expected an entry (a JSON object)");
  CheckKeys(desc, where, {"name", "kind", "file", "materials", "clips"});
  // Checked before any lookup, because operator[] on a const JSON object is undefined for a key
  // that is absent.
  for (const char* key : {"name", "kind", "file"})
    if (!desc.contains(key)) Fail(where + ": an entry needs \"" + key + "\"");
  ManifestEntry e;
  e.name = String(desc["name"], where + "/name");
  if (!CleanName(e.name)) Fail(where + "/name: a name is 1 to 1024 characters without control characters");
  const std::string& kind = String(desc["kind"], where + "/kind");
  bool known = false;
  // The manifest's word is compared with the lower-cased enumerator names. A new kind is thus
  // recognised here without a change, but it still needs a case in FileFits and its word in the
  // message below.
  for (auto& k : EnumEntriesOf(static_cast<PackageEntryKind*>(nullptr)))
    if (KindName(PackageEntryKind(k.value)) == kind) {
      e.kind = PackageEntryKind(k.value);
      known = true;
    }
  if (!known) Fail(where + "/kind: unknown kind \"" + kind + "\" (template, texture, material, text or animator)");
  e.file = String(desc["file"], where + "/file");
  if (!IsPackageRelativeUri(e.file))
    Fail(where + "/file: \"" + e.file + "\" is not a relative path inside the package");
  if (!FileFits(e.kind, FormOfFile(e.file)))
    Fail(where + "/file: \"" + e.file + "\" is not a file a " + kind + " entry can be");
  // The material entries named here may stand later in the manifest, so ParseManifest checks them
  // once the whole list is read.
  if (desc.contains("materials")) {
    if (e.kind != PackageEntryKind::Template || !IsModelForm(FormOfFile(e.file)))
      Fail(where + "/materials: only a model template has \"materials\"");
    e.materials = StringMap(desc["materials"], where + "/materials");
  }
  if (desc.contains("clips")) {
    if (e.kind != PackageEntryKind::Animator) Fail(where + "/clips: only an animator has \"clips\"");
    e.clips = String(desc["clips"], where + "/clips");
    if (!IsPackageRelativeUri(e.clips) || !IsModelForm(FormOfFile(e.clips)))
      Fail(where + "/clips: \"" + e.clips + "\" is not a .gltf or .glb file inside the package");
  }
  return e;
}

// Runs `f` and returns its result, or none when it throws. `error` may be null, and it is left
// untouched on success, so the returned optional tells the outcome and not the string.
template <class F>
auto Guard(std::string* error, F&& f) -> std::optional<decltype(f())> {
  try {
    return f();
  } catch (const std::exception& e) {  // FormatError and the engine's SceneFileError
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace

FileForm FormOfFile(std::string_view file) {
  size_t dot = file.rfind('.');
  // A dot before the last slash belongs to a folder: "v1.json/readme" is Other, not Json.
  if (dot == std::string_view::npos || file.find('/', dot) != std::string_view::npos) return FileForm::Other;
  std::string ext(file.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == "json") return FileForm::Json;
  if (ext == "gltf") return FileForm::Gltf;
  if (ext == "glb") return FileForm::Glb;
  if (ext == "png") return FileForm::Png;
  if (ext == "jpg" || ext == "jpeg") return FileForm::Jpeg;
  return FileForm::Other;
}

bool IsModelForm(FileForm form) { return form == FileForm::Gltf || form == FileForm::Glb; }

std::string KindName(PackageEntryKind kind) {
  std::string name(EnumName(kind));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return name;
}

std::optional<std::vector<ManifestEntry>> ParseManifest(std::string_view text, std::string* error) {
  return Guard(error, [&] {
    const std::string file(kManifestFile);
    json doc = Parse(text, file);
    CheckKeys(doc, file, {"entries"});
    if (!doc.contains("entries") || !doc["entries"].is_array()) Fail(file + ": expected \"entries\", an array");
    const json& list = doc["entries"];
    if (list.size() > kMaxManifestEntries)
      Fail(file + ": more than " + std::to_string(kMaxManifestEntries) + " entries");
    std::vector<ManifestEntry> entries;
    // Name to position. Each turn of the loop below appends exactly one entry or throws, so a
    // position in the JSON list is also the position in `entries`.
    std::map<std::string, size_t, std::less<>> byName;
    for (size_t i = 0; i < list.size(); ++i) {
      std::string where = file + ": /entries/" + std::to_string(i);
      ManifestEntry e = ReadEntry(list[i], where);
      // On a duplicate, emplace leaves the first entry's pair in place, so the message can give
      // that entry's number. It runs before `e` is moved from.
      if (auto [it, fresh] = byName.emplace(e.name, i); !fresh)
        Fail(where + "/name: \"" + e.name + "\" is also entry " + std::to_string(it->second));
      entries.push_back(std::move(e));
    }
    // A second pass, because a template may name a material entry listed after it.
    for (size_t i = 0; i < entries.size(); ++i)
      for (auto& [material, entry] : entries[i].materials) {
        auto it = byName.find(entry);
        if (it == byName.end() || entries[it->second].kind != PackageEntryKind::Material)
          Fail(file + ": /entries/" + std::to_string(i) + "/materials/" + material + ": \"" + entry +
               "\" is not a material entry");
      }
    return entries;
  });
}

// Every key is optional; one that is absent leaves the default of MaterialSpec. Whether the named
// texture entries exist is not checked here, as this function sees a single document.
std::optional<MaterialSpec> ParseMaterial(std::string_view text, const std::string& file, std::string* error) {
  return Guard(error, [&] {
    json doc = Parse(text, file);
    CheckKeys(doc, file, {"shader", "color", "textures", "floats"});
    MaterialSpec m;
    if (doc.contains("shader")) m.shader = String(doc["shader"], file + ": /shader");
    if (doc.contains("color")) {
      const json& c = doc["color"];
      if (c.is_array()) {
        if (c.size() != 3 && c.size() != 4) Fail(file + ": /color: expected [r, g, b] or [r, g, b, a]");
        // Alpha starts at 1, so [0.5, 0.5, 0.5] gives an opaque grey.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < c.size(); ++i) v[i] = Float(c[i], file + ": /color/" + std::to_string(i));
        m.color = {v[0], v[1], v[2], v[3]};
      } else {
        // Any form other than an array goes to the engine's value reader; a standard exception
        // from it also ends in Guard.
        ReadValue(TypeOf<Color>(), &m.color, c, JsonPlace{file, ""}.Key("color"), {});
      }
    }
    if (doc.contains("textures")) m.textures = StringMap(doc["textures"], file + ": /textures");
    if (doc.contains("floats")) {
      const json& f = doc["floats"];
      if (!f.is_object()) Fail(file + ": /floats: expected an object of numbers");
      for (auto& [key, value] : f.items()) m.floats[key] = Float(value, file + ": /floats/" + key);
    }
    return m;
  });
}

std::optional<AnimatorSpec> ParseAnimator(std::string_view text, const std::string& file, std::string* error) {
  return Guard(error, [&] {
    json doc = Parse(text, file);
    CheckKeys(doc, file, {"triggers"});
    AnimatorSpec a;
    if (doc.contains("triggers")) a.clipByTrigger = StringMap(doc["triggers"], file + ": /triggers");
    return a;
  });
}

// Rejecting ":" excludes both schemes and drive letters. The rest is judged part by part between
// slashes: "a/b.png" passes, while "a/../b.png", "a//b.png" and "a/" fail on a ".." or an empty
// part. The path is not normalised, and a "." part is accepted.
bool IsPackageRelativeUri(std::string_view uri) {
  if (uri.empty() || uri.front() == '/' || uri.find('\\') != std::string_view::npos ||
      uri.find(':') != std::string_view::npos || uri.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  while (true) {
    size_t slash = uri.find('/', start);
    std::string_view part = uri.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == ".." || part.empty()) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

}  // namespace orv

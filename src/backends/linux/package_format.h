// The documents inside a content package, read and checked without the archive: the manifest and
// the material and animator entries. Shared by the loader and the packer so that both accept the
// same packages. Nothing here opens files or decodes images and models.
//
// manifest.json: {"entries": [{"name": "Room1", "kind": "texture", "file": "room1.jpg"}, ...]}
//   kind "template"  file .json (an object tree in the scene-file form) or .gltf/.glb (a model whose
//                    nodes become the tree); a model may add "materials": {"<model material>":
//                    "<material entry>"} so that its surfaces use those entries (a model material
//                    named like a material entry uses that entry without being listed)
//   kind "texture"   file .png, .jpg or .jpeg
//   kind "material"  file .json: {"shader": "daynight", "color": [1, 1, 1, 1],
//                                 "textures": {"dayTexture": "<texture entry>"}, "floats": {"nightBlend": 0}}
//   kind "text"      any file, UTF-8 (a leading byte-order mark is dropped)
//   kind "animator"  file .json: {"triggers": {"<trigger>": "<clip>"}}; "clips": "<file .gltf/.glb>"
//                    brings that model's animations along as the controller's clips
// Entry names are unique; several entries may share a file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content_package.h"

namespace orv {

constexpr std::string_view kManifestFile = "manifest.json";
constexpr size_t kMaxManifestEntries = 10000;

enum class FileForm { Json, Gltf, Glb, Png, Jpeg, Other };

// By the file name's extension, ignoring case.
FileForm FormOfFile(std::string_view file);
bool IsModelForm(FileForm form);

struct ManifestEntry {
  std::string name;
  PackageEntryKind kind = PackageEntryKind::Text;
  std::string file;
  std::map<std::string, std::string, std::less<>> materials;  // model material -> material entry
  std::string clips;                                          // a model file, for an animator
};

// Checks the document's own rules: names, kinds, file names that fit their kind, and entries that
// "materials" names. Whether the files exist is the caller's to check. None with the reason in
// `error` otherwise.
std::optional<std::vector<ManifestEntry>> ParseManifest(std::string_view text, std::string* error);

// What a ManifestEntry's kind is called in the manifest: "template", "texture" ...
std::string KindName(PackageEntryKind kind);

struct MaterialSpec {
  std::string shader = "standard";
  Color color;
  std::map<std::string, std::string, std::less<>> textures;  // property -> texture entry
  std::map<std::string, float, std::less<>> floats;
};

// `file` names the document in messages.
std::optional<MaterialSpec> ParseMaterial(std::string_view text, const std::string& file, std::string* error);

struct AnimatorSpec {
  std::map<std::string, std::string, std::less<>> clipByTrigger;
};

std::optional<AnimatorSpec> ParseAnimator(std::string_view text, const std::string& file, std::string* error);

// Whether a path may name a file of the same package: relative, without "..", "\" or a scheme.
bool IsPackageRelativeUri(std::string_view uri);

}  // namespace orv

// The content-package loader: opens a package file and hands out its named entries (object
// templates, textures, materials, texts, animation controllers). Declarations only here; the
// archive format, manifest and validation belong to the loader's implementation. Packages come
// from the network, so every open and take may fail and says why.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect.h"
#include "platform/scene.h"

namespace orv {

ORV_ENUM(PackageEntryKind, Template, Texture, Material, Text, Animator)

ORV_ENUM(AnimatedProperty, Position, Rotation, Scale)
ORV_ENUM(CurveInterpolation, Linear, Step, CubicSpline)

// Keyframes of one local property of one object. `target` is the object's path below the model's
// root object ("" for the root itself). Values are x, y, z (w unused) or a quaternion x, y, z, w;
// a CubicSpline curve holds three values per key: in-tangent, value, out-tangent.
struct AnimationCurve {
  std::string target;
  AnimatedProperty property = AnimatedProperty::Position;
  CurveInterpolation interpolation = CurveInterpolation::Linear;
  std::vector<float> times;  // seconds, not decreasing
  std::vector<Vec4> values;
};

// Keyframe data only; playing it is the animation system's.
class AnimationClip : public Asset {
 public:
  static constexpr std::string_view kTypeName = "AnimationClip";
  float length = 0;  // seconds
  std::vector<AnimationCurve> curves;
};

// An animation controller: which clip each named trigger plays, and the clips a package brought
// along, by name.
class AnimatorController : public Asset {
 public:
  static constexpr std::string_view kTypeName = "AnimatorController";
  std::map<std::string, std::string, std::less<>> clipByTrigger;
  std::map<std::string, std::shared_ptr<AnimationClip>, std::less<>> clips;
};

// An open package. A take returns none when the entry is missing or of another kind; what was
// taken stays valid after Close and after the package object is gone.
class ContentPackage {
 public:
  virtual ~ContentPackage() = default;
  virtual const std::string& Path() const = 0;
  virtual std::optional<PackageEntryKind> KindOf(std::string_view entry) const = 0;

  // The template lives in the current scene's store of templates.
  virtual Ref<Template> TakeTemplate(std::string_view entry) = 0;
  virtual std::shared_ptr<Texture> TakeTexture(std::string_view entry) = 0;
  virtual std::shared_ptr<Material> TakeMaterial(std::string_view entry) = 0;
  virtual std::optional<std::string> TakeText(std::string_view entry) = 0;
  virtual std::shared_ptr<AnimatorController> TakeAnimator(std::string_view entry) = 0;

  // Releases the file, keeping everything taken from it.
  virtual void Close() = 0;
};

struct PackageOpenResult {
  std::shared_ptr<ContentPackage> package;  // none on failure
  std::string error;
};

class ContentPackageLoader {
 public:
  virtual ~ContentPackageLoader() = default;
  virtual PackageOpenResult Open(const std::string& path) = 0;
  // Forgets decoded entries kept for reuse between opens; taken entries stay with their takers.
  virtual void ClearCache() = 0;
};

ContentPackageLoader& GetContentPackages();

}  // namespace orv

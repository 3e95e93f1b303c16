// The 3D scene: objects with active flags and components, nodes with transforms, templates,
// cameras, materials, textures, meshes, animation components and the audio player.
// Implemented by the engine. Rendering, glTF import and audio output are not here.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/reflect.h"

namespace orv {

class Object;
class Transform;
class PanelRect;
class Scene;

// Expires when the thing it belongs to is destroyed; Ref<T> watches it.
struct LifeToken {};

class Lifetime {
 public:
  std::weak_ptr<const LifeToken> Life() const { return life_; }

 private:
  std::shared_ptr<const LifeToken> life_ = std::make_shared<LifeToken>();
};

// A reference that reads as none once its target is destroyed.
template <class T> class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) life_ = target->Life();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing a none reference");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const LifeToken> life_;
};

// ---- assets -------------------------------------------------------------------------------
class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
};

// An RGBA image with 8 bits per channel, rows top to bottom.
// Bytes that are left unset when a buffer grows: decoders write every byte they are given.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  using std::allocator<T>::allocator;
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
      ::new (static_cast<void*>(p)) U;
    else
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PixelBuffer = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// The worker's side of a texture whose pixels are still being written (platform/texture_work.h).
struct TextureWork;

// RGBA rows top to bottom. A loader may hand out a texture whose pixels a worker is still
// decoding: its size is known at once, its pixels through Pixels(), which waits for them.
class Texture : public Asset {
 public:
  static constexpr std::string_view kTypeName = "Texture";
  int width = 0;
  int height = 0;
  PixelBuffer pixels;
  // Levels 1 on, each half the one before (rounded down, at least 1) down to 1 x 1, where the
  // loader built them; the renderer builds them itself otherwise.
  std::vector<PixelBuffer> mipmaps;
  std::shared_ptr<const TextureWork> decoding;  // set while `pixels` may still be written by a worker
  // Where a GPU keeps the texture, the renderer frees `pixels` and `mipmaps` once they are uploaded.
  bool releaseAfterUpload = false;

  const PixelBuffer& Pixels() const;
  bool Decoding() const;
};

class Sprite : public Asset {
 public:
  static constexpr std::string_view kTypeName = "Sprite";
  std::shared_ptr<Texture> texture;
};

class AudioClip : public Asset {
 public:
  static constexpr std::string_view kTypeName = "AudioClip";
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;
  float Length() const { return samples.empty() ? 0.f : float(samples.size()) / float(sampleRate * channels); }
};

class Material : public Asset {
 public:
  static constexpr std::string_view kTypeName = "Material";
  std::string shader = "standard";
  Color color;

  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
  float GetFloat(std::string_view property) const;  // 0 when unset
  void SetFloat(std::string_view property, float value);

 private:
  // A material has a handful of properties: a short list is looked through faster than a tree.
  std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures_;
  std::vector<std::pair<std::string, float>> floats_;
};

// Triangle mesh; submesh i is drawn with material i of its renderer.
class Mesh : public Asset {
 public:
  static constexpr std::string_view kTypeName = "Mesh";
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::vector<uint32_t>> submeshes;
};

// A mesh that scene files name by its primitive ({"type": "Mesh", "primitive": "box", "size":
// [x, y, z]}). The engine has "box" and "quad"; a feature adds its own once in a source file:
// [[maybe_unused]] static const bool registered = RegisterMeshPrimitive({"tourSphere", Make});
struct MeshPrimitive {
  std::string name;
  std::shared_ptr<Mesh> (*make)(Vec3 size);
};
// False when the name is taken.
bool RegisterMeshPrimitive(MeshPrimitive primitive);

// ---- components ---------------------------------------------------------------------------
// Inside a component class: ORV_COMPONENT(ClassName). The class may define
// `template <class V> void Reflect(V& v)`; a derived class calls its base's Reflect first.
// The field walk is defined in one source file by ORV_COMPONENT_FIELDS (or ORV_REGISTER_COMPONENT,
// which includes it), so a header may hold references to classes it only forward-declares.
#define ORV_COMPONENT(Class)                                                  \
 public:                                                                     \
  static constexpr std::string_view kTypeName = #Class;                      \
  std::string_view TypeName() const override { return kTypeName; }          \
  void VisitFields(::orv::Reflector& r) override;                            \
                                                                             \
 private:
#define ORV_COMPONENT_FIELDS(Class)                                     \
  void Class::VisitFields(::orv::Reflector& r) { this->Reflect(r); } \
  static_assert(true)

class Component : public Lifetime {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual std::string_view TypeName() const = 0;
  virtual void VisitFields(Reflector&) {}
  template <class V> void Reflect(V&) {}

  Object& GetObject() const { return *object_; }
  Transform& GetTransform() const;
  template <class T> T* GetComponent() const;

  // Hooks, called on the interface thread.
  virtual void OnCreate() {}        // first start-up phase, or when instanced or added
  virtual void OnSceneStart() {}    // second phase, or before the first frame after creation
  virtual void OnFrame() { takesFrames_ = false; }  // every frame while the object is active in the tree
  virtual void OnActivated() { takesActivated_ = false; }      // active-in-tree became true
  virtual void OnDeactivated() { takesDeactivated_ = false; }  // active-in-tree became false
  virtual void OnDestroy() {}

  // False once the base OnFrame ran: a component that does not override it is not called again.
  // The same holds for OnActivated and OnDeactivated; an override does not call the base.
  bool TakesFrames() const { return takesFrames_; }

 private:
  friend class Object;
  friend class Scene;
  bool TakesActivity() const { return takesActivated_ || takesDeactivated_; }
  Object* object_ = nullptr;
  bool takesFrames_ = true;
  bool takesActivated_ = true;
  bool takesDeactivated_ = true;
};

// Registers a component class so scene files and scripts can name it. Use once per class in a
// source file: ORV_REGISTER_COMPONENT(MainMenuManager);
struct ComponentType {
  std::string name;
  std::unique_ptr<Component> (*create)();
};
bool RegisterComponentType(ComponentType type);
const ComponentType* FindComponentType(std::string_view name);

#define ORV_REGISTER_COMPONENT(Class)                                                         \
  ORV_COMPONENT_FIELDS(Class);                                                                \
  [[maybe_unused]] static const bool orv_registered_##Class = ::orv::RegisterComponentType( \
      {std::string(Class::kTypeName), []() -> std::unique_ptr<::orv::Component> { return std::make_unique<Class>(); }})

// ---- objects and nodes --------------------------------------------------------------------
class Object : public Lifetime {
 public:
  static constexpr std::string_view kTypeName = "Object";
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool Active() const { return active_; }
  bool ActiveInTree() const { return activeInTree_; }
  void SetActive(bool active);

  Transform& GetTransform() const { return *transform_; }
  PanelRect* GetPanelRect() const;

  // The component of exactly that type first, found by its name without a cast; then the first
  // of a type derived from it.
  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (c->TypeName() == T::kTypeName) return static_cast<T*>(c.get());
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  Component* GetComponent(std::string_view typeName) const;
  template <class T> T& AddComponent() { return static_cast<T&>(AddComponent(std::make_unique<T>())); }
  Component& AddComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  Scene& GetScene() const { return *scene_; }
  // Path from the scene root, "Canvas/Panel/Button".
  std::string Path() const;

 private:
  friend class Transform;
  friend class Scene;
  Object(Scene& scene, std::string name, bool rect);
  struct ActivityWalk {
    std::vector<Ref<Component>>* hooks = nullptr;  // where the components whose hooks are due go
    bool frameTakersActivated = false;           // an object that may take frames became active
  };
  // Sets active-in-tree below a change.
  bool RefreshActiveInTree(bool parentActive, ActivityWalk& walk);
  // Its components and those below it that take frames, in tree order, where active in the tree.
  void CollectFrameTakers(std::vector<Ref<Component>>& out);

  // What the walks of the tree read comes first, close together.
  bool active_ = true;
  bool activeInTree_ = false;
  bool takesActivity_ = true;  // false once none of its components has an activity hook left
  bool takesFrames_ = true;    // false once none of its components takes frames
  std::vector<std::unique_ptr<Object>> children_;  // the transform's children
  Scene* scene_;
  std::string name_;
  Transform* transform_;  // also the first of components_
  PanelRect* rect_ = nullptr;  // the transform, when it is a panel rectangle
  std::vector<std::unique_ptr<Component>> components_;
};

class Transform : public Component {
  ORV_COMPONENT(Transform)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("localPosition", localPosition_);
    v.Field("localRotation", localRotation_);
    v.Field("localScale", localScale_);
  }

  Transform* Parent() const;  // none for a root object
  // keepWorld keeps the world position, rotation and scale.
  void SetParent(Transform* parent, bool keepWorld = true);
  int ChildCount() const { return int(GetObject().children_.size()); }
  Transform& GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  Transform* Find(std::string_view path) const;  // "A/B" below this node
  bool IsChildOf(const Transform& ancestor) const;  // true for the node itself

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = q; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 LocalAngles() const { return localRotation_.Angles(); }
  void SetLocalAngles(Vec3 e) { localRotation_ = Quat::Euler(e); }

  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 Angles() const { return Rotation().Angles(); }
  void SetAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 WorldScale() const;

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 Forward() const { return Rotation() * Vec3{0, 0, 1}; }
  Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }
  Vec3 Right() const { return Rotation() * Vec3{1, 0, 0}; }
  void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
  void LookAt(Vec3 worldTarget, Vec3 up = {0, 1, 0});

 protected:
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();

 private:
  friend class Object;
  friend class Scene;
  Transform* parent_ = nullptr;  // the scene's hidden root for root objects
};

// Scene object templates: an object tree outside the scene, instanced on demand.
class Template : public Lifetime {
 public:
  static constexpr std::string_view kTypeName = "Template";
  explicit Template(Object& root) : root_(&root) {}
  Object& Root() const { return *root_; }
  const std::string& Name() const;

 private:
  Object* root_;
};

class Camera : public Component {
  ORV_COMPONENT(Camera)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClip", nearClip);
    v.Field("farClip", farClip);
    v.Field("depth", depth);
    v.Field("clearColor", clearColor);
  }
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 1000;
  int32_t depth = 0;
  Color clearColor{0, 0, 0, 1};
};

// Draws a mesh with one material per submesh.
class Renderer : public Component {
  ORV_COMPONENT(Renderer)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("mesh", mesh);
    v.Field("materials", materials);
  }
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
};

class AnimatorController;  // platform/content_package.h

// Takes named triggers. The engine keeps every trigger it was given, in order. With a controller,
// a trigger also starts the clip the controller gives it, played by frame time on the objects
// below the animated model (curve targets are paths below one of this object's parents or itself);
// a clip that ends holds its last pose, and a new trigger cuts off the clip that plays.
class Animator : public Component {
  ORV_COMPONENT(Animator)

 public:
  template <class V> void Reflect(V& v) { v.Field("triggers", triggers); }
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void OnFrame() override;
  std::vector<std::string> triggers;
  std::shared_ptr<AnimatorController> controller;  // not copied by instancing

  // The clip started last ("" before any), and whether it still plays.
  const std::string& ClipName() const;
  bool Playing() const;

 private:
  struct Playback;
  std::shared_ptr<Playback> playback_;
};

class AudioPlayer : public Component {
  ORV_COMPONENT(AudioPlayer)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("clip", clip);
    v.Field("volume", volume);
    v.Field("playCount", playCount);
  }
  // Starts the clip from its beginning, cutting off a sound that is playing.
  void Play();
  void Stop();
  bool IsPlaying() const;

  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  int32_t playCount = 0;

 private:
  double startedAt_ = -1;
};

// ---- the current scene --------------------------------------------------------------------
// A new object under parent (a root object when parent is none), last among its siblings.
Object& CreateObject(std::string name, Transform* parent = nullptr, bool rect = false);
// A copy of the template's tree under parent at childIndex (last when -1). References inside
// the copy point into the copy; references out of it are kept.
Object& MakeInstance(const Template& source, Transform* parent, int childIndex = -1);
Object& MakeInstance(const Object& source, Transform* parent, int childIndex = -1);
// Destroys the object and its children at once; their components' tasks end.
void Destroy(Object& object);
// The controller of that class in the current scene, or none.
Component* FindController(std::string_view typeName);
template <class T> T* FindController() { return dynamic_cast<T*>(FindController(T::kTypeName)); }
// The cameras of the current scene whose objects are active in the tree, in tree order.
std::vector<Camera*> EnabledCameras();

inline Transform& Component::GetTransform() const { return object_->GetTransform(); }
template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }

}  // namespace orv

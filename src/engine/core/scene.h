// The scene: a hidden root whose children are the root objects, a store of templates outside
// the scene, named assets, the start-up phases and the per-frame walk over components.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene.h"

namespace orv {

class Scene {
 public:
  explicit Scene(std::string name = "scene");
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  Object& Root() { return *root_; }
  std::vector<Object*> RootObjects() const;
  Object& CreateObject(std::string name, Transform* parent, bool rect);

  // Templates: object trees kept inactive outside the scene.
  Template& AddTemplate(std::string name, bool rect = false);
  Template* FindTemplate(std::string_view name) const;
  const std::vector<std::unique_ptr<Template>>& Templates() const { return templates_; }
  // A holder for trees that belong to the scene but are not in it (package templates).
  Object& Store() { return *store_; }

  std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;
  std::shared_ptr<Asset> FindAsset(std::string_view name) const;

  // Runs both start-up phases over every component in the scene.
  void Start();
  bool Started() const { return started_; }
  // OnSceneStart of components created after the start, before the next frame.
  void RunPendingStarts();
  // OnFrame of every component active in the tree, in tree order.
  void RunFrameSteps();
  // Components of live objects (in the scene, not in templates), in tree order.
  std::vector<Component*> LiveComponents() const;
  // What the renderer draws, kept as components are added rather than found by a walk: the
  // cameras and mesh renderers of live objects active in the tree, in the order they were added.
  std::vector<const Camera*> DrawingCameras();
  std::vector<const Renderer*> DrawingRenderers();
  void ForEachLiveObject(const std::function<void(Object&)>& visit) const;

  bool IsLive(const Object& object) const;
  Component* FindController(std::string_view typeName);
  void Destroy(Object& object);

  // Instancing builds a tree without hooks, then attaches it: OnCreate runs for every component
  // of a live tree, and OnSceneStart before the next frame.
  Object& CreateDetached(std::string name, Transform& parent, bool rect, bool active);
  Component& AttachDetached(Object& object, std::unique_ptr<Component> component);
  void Attach(Object& root);

  // Called by Object when components appear or activity changes.
  void OnComponentAdded(Component& component);
  // After `object`'s own flag or parent changed: sets active-in-tree below it, then runs the hooks.
  void RefreshActivity(Object& object, bool parentActive);

  // Counts the changes of the tree: objects made, moved, reordered or destroyed, components
  // added, activity changed. What a walk of the active tree found holds while it stays.
  uint64_t TreeRevision() const { return treeRevision_; }
  void TreeChanged() {
    ++treeRevision_;
    frameTakersStale_ = true;
  }

 private:
  std::string name_;
  std::unique_ptr<Object> root_;
  std::unique_ptr<Object> store_;
  std::vector<std::unique_ptr<Template>> templates_;
  bool started_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::unordered_map<std::string, Ref<Component>> controllerCache_;
  std::vector<Ref<Camera>> cameras_;
  std::vector<Ref<Renderer>> renderers_;
  uint64_t treeRevision_ = 1;
  // The components that took frames, in tree order, found again when stale.
  std::vector<Ref<Component>> frameTakers_;
  bool frameTakersStale_ = true;
  // The components whose activity hooks are due, kept so that a change allocates nothing.
  std::vector<Ref<Component>> activityHooks_;
  void Track(Component& component);
};

// The scene of the running app; set by the runtime.
Scene& CurrentScene();
bool HasCurrentScene();

}  // namespace orv

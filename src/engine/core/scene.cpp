/*
 * Builds and changes the tree of objects and runs the hooks of their components. An object owns
 * its children and components, while a transform's parent_ is a plain pointer back, so moving an
 * object means moving its owner pointer between child lists. Two hidden objects top the trees: the
 * scene's root, below which objects are live, and the store, which holds templates that get no
 * hooks. Edits to the tree end in TreeChanged or RefreshActivity, which raise the revision and
 * mark the list of frame takers stale when it may have changed. Hooks may edit the tree
 * themselves, so the loops that run them go over lists of Refs and test each one first.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/core/builtin_parts.h"
#include "engine/core/scheduler.h"
#include "platform/frame.h"

namespace orv {

// ---- Object -------------------------------------------------------------------------------

Object::Object(Scene& scene, std::string name, bool rect) : scene_(&scene), name_(std::move(name)) {
  // The transform is linked by hand because AddComponent refuses transforms and would announce it
  // to the scene before the object has a parent. CreateObject announces it once the parent is set.
  std::unique_ptr<Transform> t = rect ? MakePanelRect(rect_) : std::make_unique<Transform>();
  transform_ = t.get();
  t->object_ = this;
  components_.push_back(std::move(t));
}

// Children go before this object's components, as they did inside its transform.
Object::~Object() { children_.clear(); }

PanelRect* Object::GetPanelRect() const { return rect_; }

// The first match in the order of adding wins; null if there is none.
Component* Object::GetComponent(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->TypeName() == typeName) return c.get();
  return nullptr;
}

Component& Object::AddComponent(std::unique_ptr<Component> component) {
  assert(!dynamic_cast<Transform*>(component.get()) && "an object has exactly one transform");
  // The owner must be set before OnComponentAdded, which asks the component for its object and may
  // run OnCreate at once.
  component->object_ = this;
  Component& added = *component;
  components_.push_back(std::move(component));
  // Both flags only mean "perhaps". The next walk that needs one asks the components and clears it
  // if none answers yes, so later walks skip this object's components.
  takesActivity_ = takesFrames_ = true;
  scene_->OnComponentAdded(added);
  return added;
}

void Object::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  Transform* parent = transform_->parent_;
  // The hidden roots have no parent and count as below an active one. Below an inactive parent
  // only the object's own flag changes: the walk finds the same state and no hook runs.
  scene_->RefreshActivity(*this, parent ? parent->GetObject().activeInTree_ : true);
}

// Below an object whose state stays, every state stays too: only a change is walked down.
bool Object::RefreshActiveInTree(bool parentActive, ActivityWalk& walk) {
  bool now = parentActive && active_;
  if (now == activeInTree_) return false;
  activeInTree_ = now;
  if (now && takesFrames_) walk.frameTakersActivated = true;
  // Without a hook list the flag is left as it is, since nobody has asked the components yet.
  if (std::vector<Ref<Component>>* hooks = walk.hooks; hooks && takesActivity_) {
    takesActivity_ = false;
    for (auto& c : components_)
      if (c->TakesActivity()) {
        takesActivity_ = true;
        // Listed before the children are walked, so a parent's hooks come ahead of those below it.
        hooks->emplace_back(c.get());
      }
  }
  for (auto& child : children_) child->RefreshActiveInTree(now, walk);
  return true;
}

void Object::CollectFrameTakers(std::vector<Ref<Component>>& out) {
  // Nothing below an inactive object is active in the tree, so the whole branch can be skipped.
  if (!activeInTree_) return;
  if (takesFrames_) {
    takesFrames_ = false;
    for (auto& c : components_)
      if (c->TakesFrames()) {
        takesFrames_ = true;
        out.emplace_back(c.get());
      }
  }
  for (auto& child : children_) child->CollectFrameTakers(out);
}

std::string Object::Path() const {
  std::string path = name_;
  // Parent() ends below the hidden roots, so the path starts at a root object: "Icon" in "Panel"
  // in "Canvas" gives "Canvas/Panel/Icon".
  for (Transform* p = transform_->Parent(); p; p = p->Parent()) path = p->GetObject().Name() + "/" + path;
  return path;
}

// ---- Transform ----------------------------------------------------------------------------

namespace {

// A panel rectangle sits where its layout puts it, even before the layout pass has run.
Vec3 PlacedLocalPosition(const Transform& t) {
  Vec2 p;
  // The layout gives only x and y; z still comes from the transform.
  if (const PanelRect* r = t.GetObject().GetPanelRect(); r && PlacedInParent(*r, p)) return {p.x, p.y, t.LocalPosition().z};
  return t.LocalPosition();
}

}  // namespace

// Hides the scene's root and store from callers: a root object has no parent here, though its
// parent_ is set. Code that needs the sibling list or the top of the tree must use parent_.
Transform* Transform::Parent() const {
  if (!parent_) return nullptr;
  const Object& p = parent_->GetObject();
  Scene& scene = p.GetScene();
  if (&p == &scene.Root() || &p == &scene.Store()) return nullptr;
  return parent_;
}

Transform& Transform::GetChild(int index) const {
  assert(index >= 0 && index < ChildCount() && "child index out of range");
  return GetObject().children_[size_t(index)]->GetTransform();
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& siblings = parent_->GetObject().children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == &GetObject()) return int(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->GetObject().children_;
  int from = GetSiblingIndex();
  // The index is the place after the move. With A, B, C, D, moving A to 2 leaves B, C, D and
  // inserts before D, giving B, C, A, D. An index of 9 is clamped to 3, which is the end of the
  // shortened list.
  index = std::clamp(index, 0, int(siblings.size()) - 1);
  auto moved = std::move(siblings[size_t(from)]);
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + index, std::move(moved));
  // Frame steps run in tree order, so a new order among siblings makes the collected list stale
  // too.
  GetObject().GetScene().TreeChanged();
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(int(parent_->GetObject().children_.size()) - 1);
}

// Follows names separated by "/" downwards; an empty path gives this transform. At each level the
// first child of that name is taken with no going back: if the first "Panel" has no "Icon",
// "Panel/Icon" gives null even when a second "Panel" has one.
Transform* Transform::Find(std::string_view path) const {
  const Transform* node = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& child : node->GetObject().children_)
      if (child->Name() == name) {
        next = &child->GetTransform();
        break;
      }
    if (!next) return nullptr;
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(node);
}

// A transform counts as a child of itself, which lets SetParent's assertion also catch an object
// parented to itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Scale, then rotation, then offset, and then the same in each parent. With scale 2, no rotation
  // and position x = 10, a local x of 1 becomes 12.
  Vec3 p = PlacedLocalPosition(*this) + localRotation_ * Scale(localScale_, local);
  return Parent() ? Parent()->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Undoes TransformPoint in the opposite order, outermost parent first: x = 12 less 10 is 2,
  // divided by scale 2 is 1.
  Vec3 p = Parent() ? Parent()->InverseTransformPoint(world) : world;
  Vec3 unrotated = localRotation_.Inverse() * (p - PlacedLocalPosition(*this));
  // An axis scaled to zero has no inverse; it gives 0 rather than an infinity that would spread
  // into positions.
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.f : a / b; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y), safeDiv(unrotated.z, localScale_.z)};
}

Vec3 Transform::Position() const {
  Vec3 local = PlacedLocalPosition(*this);
  return Parent() ? Parent()->TransformPoint(local) : local;
}

void Transform::SetPosition(Vec3 p) { localPosition_ = Parent() ? Parent()->InverseTransformPoint(p) : p; }

Quat Transform::Rotation() const { return Parent() ? Parent()->Rotation() * localRotation_ : localRotation_; }

// Cancels the parent's rotation, so that Rotation(), which multiplies it back in front, returns q.
void Transform::SetRotation(Quat q) { localRotation_ = Parent() ? Parent()->Rotation().Inverse() * q : q; }

Vec3 Transform::WorldScale() const { return Parent() ? Scale(Parent()->WorldScale(), localScale_) : localScale_; }

void Transform::Rotate(Vec3 eulerDegrees, bool worldSpace) {
  Quat r = Quat::Euler(eulerDegrees);
  // Multiplying in front turns about the world's axes, multiplying behind turns about the object's
  // own.
  if (worldSpace)
    SetRotation(r * Rotation());
  else
    localRotation_ = localRotation_ * r;
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) { SetRotation(Quat::LookRotation(worldTarget - Position(), up)); }

void Transform::SetParent(Transform* parent, bool keepWorld) {
  Object& self = GetObject();
  Scene& scene = self.GetScene();
  // A null parent means the scene's root, so the object becomes a root object.
  Transform* newParent = parent ? parent : &scene.Root().GetTransform();
  assert(!newParent->IsChildOf(*this) && "cannot parent an object below itself");
  if (newParent == parent_) return;
  // The world placement has to be read before the move, as it is computed through the old parent.
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  Vec3 worldScale = WorldScale();

  auto& oldSiblings = parent_->GetObject().children_;
  auto it = std::find_if(oldSiblings.begin(), oldSiblings.end(), [&](auto& o) { return o.get() == &self; });
  std::unique_ptr<Object> owned = std::move(*it);
  oldSiblings.erase(it);
  // The object becomes the last child of its new parent.
  newParent->GetObject().children_.push_back(std::move(owned));
  parent_ = newParent;

  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // World scale is a product per axis, so division recovers the local one: world scale 4 under a
    // parent of scale 2 gives 2.
    Vec3 ps = Parent() ? Parent()->WorldScale() : Vec3::One();
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
  }
  // Needed besides RefreshActivity, which returns early when the activity stays the same, as in a
  // move between two active parents. The hooks run last and see the object in its new place.
  scene.TreeChanged();
  scene.RefreshActivity(self, newParent->GetObject().ActiveInTree());
}

const std::string& Template::Name() const { return root_->Name(); }

// ---- Scene --------------------------------------------------------------------------------

Scene::Scene(std::string name) : name_(std::move(name)) {
  root_.reset(new Object(*this, "", false));
  // Set directly, since no walk starts above the root; objects created below it copy this state.
  root_->activeInTree_ = true;
  store_.reset(new Object(*this, "", false));
  store_->active_ = false;
}

Scene::~Scene() {
  // Destroy live objects first, with their hooks, while the scene is still whole.
  while (root_->GetTransform().ChildCount() > 0) Destroy(root_->GetTransform().GetChild(0).GetObject());
  // Destroy refuses the hidden root itself, so tasks owned by its own components are stopped here.
  for (auto& c : root_->Components()) StopAllTasks(*c);
}

std::vector<Object*> Scene::RootObjects() const {
  std::vector<Object*> roots;
  for (auto& o : root_->children_) roots.push_back(o.get());
  return roots;
}

Object& Scene::CreateObject(std::string name, Transform* parent, bool rect) {
  Transform& p = parent ? *parent : root_->GetTransform();
  assert(&p.GetObject().GetScene() == this && "parent belongs to another scene");
  std::unique_ptr<Object> o(new Object(*this, std::move(name), rect));
  Object& created = *o;
  created.transform_->parent_ = &p;
  created.activeInTree_ = p.GetObject().activeInTree_;
  p.GetObject().children_.push_back(std::move(o));
  // Only now does the object have a parent, which IsLive climbs to decide whether OnCreate runs.
  OnComponentAdded(*created.transform_);
  return created;
}

// Links the object without announcing its transform or working out its active state; Attach does
// both for the whole tree once it is built.
Object& Scene::CreateDetached(std::string name, Transform& parent, bool rect, bool active) {
  std::unique_ptr<Object> o(new Object(*this, std::move(name), rect));
  Object& created = *o;
  created.active_ = active;
  created.transform_->parent_ = &parent;
  parent.GetObject().children_.push_back(std::move(o));
  TreeChanged();
  return created;
}

Component& Scene::AttachDetached(Object& object, std::unique_ptr<Component> component) {
  component->object_ = &object;
  Component& added = *component;
  object.components_.push_back(std::move(component));
  object.takesActivity_ = object.takesFrames_ = true;
  // Cameras and renderers are recorded even while detached, because Drawing decides later which of
  // them are live and active.
  Track(added);
  TreeChanged();
  return added;
}

void Scene::Attach(Object& root) {
  Transform* parent = root.GetTransform().parent_;
  Object::ActivityWalk walk;
  root.RefreshActiveInTree(parent->GetObject().ActiveInTree(), walk);
  TreeChanged();
  // Before the start nothing more is due: Start runs both phases over whatever is live by then.
  if (!started_ || !IsLive(root)) return;
  std::vector<Ref<Component>> created;
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    for (auto& c : o->Components()) created.emplace_back(c.get());
    auto& children = o->children_;
    // Pushed in reverse so that the first child is popped first, which gives tree order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
  // Every OnCreate of the tree runs before its components are queued for OnSceneStart; those
  // destroyed by a hook in between are not queued.
  for (auto& c : created)
    if (c) c->OnCreate();
  for (auto& c : created)
    if (c) pendingStart_.push_back(c);
}

Template& Scene::AddTemplate(std::string name, bool rect) {
  Object& root = CreateObject(std::move(name), &store_->GetTransform(), rect);
  templates_.push_back(std::make_unique<Template>(root));
  return *templates_.back();
}

Template* Scene::FindTemplate(std::string_view name) const {
  for (auto& t : templates_)
    if (t->Name() == name) return t.get();
  return nullptr;
}

std::shared_ptr<Asset> Scene::FindAsset(std::string_view name) const {
  auto it = assets.find(name);
  return it == assets.end() ? nullptr : it->second;
}

bool Scene::IsLive(const Object& object) const {
  const Transform* t = &object.GetTransform();
  while (t->parent_) t = t->parent_;
  // The top of a template's tree is the store, so its objects are not live; the hidden root is not
  // either.
  return &t->GetObject() == root_.get() && &object != root_.get();
}

void Scene::ForEachLiveObject(const std::function<void(Object&)>& visit) const {
  std::vector<Object*> stack;
  auto roots = RootObjects();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    // Children are read after the visit, so ones it adds are visited too. The stack holds plain
    // pointers: a visit must not destroy objects still waiting there.
    visit(*o);
    auto& children = o->children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
}

std::vector<Component*> Scene::LiveComponents() const {
  std::vector<Component*> all;
  ForEachLiveObject([&](Object& o) {
    for (auto& c : o.Components()) all.push_back(c.get());
  });
  return all;
}

void Scene::Start() {
  assert(!started_ && "a scene starts once");
  // Set before any hook runs, so a component that a hook adds gets its OnCreate through
  // OnComponentAdded and is queued for RunPendingStarts. It is not in the list taken below.
  started_ = true;
  std::vector<Ref<Component>> all;
  for (Component* c : LiveComponents()) all.emplace_back(c);
  for (auto& c : all)
    if (c) c->OnCreate();
  for (auto& c : all)
    if (c) c->OnSceneStart();
}

void Scene::RunPendingStarts() {
  while (!pendingStart_.empty()) {
    // The batch is taken out first because OnSceneStart may queue more components, which would
    // disturb the loop. Those run in a further round of the same call.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& c : batch)
      if (c) c->OnSceneStart();
  }
}

// The walk runs again only when the frame takers may have changed; a step that changes them shows
// next frame.
void Scene::RunFrameSteps() {
  if (frameTakersStale_) {
    frameTakers_.clear();
    for (auto& root : root_->children_) root->CollectFrameTakers(frameTakers_);
    // Cleared before the steps run: a step that changes the tree sets it again, and clearing it
    // later would lose that.
    frameTakersStale_ = false;
  }
  // Those that turn out to take no frames, or are gone, leave the list as it is run.
  size_t kept = 0;
  for (size_t i = 0; i < frameTakers_.size(); ++i) {
    if (Component* c = frameTakers_[i].get(); c && c->TakesFrames() && c->GetObject().ActiveInTree()) c->OnFrame();
    // Looked up again because OnFrame may have destroyed the component. An inactive one that still
    // takes frames keeps its place. If B is gone from A, B, C, then C moves to place 1 and the
    // list shrinks to two.
    if (Component* c = frameTakers_[i].get(); !c || !c->TakesFrames()) continue;
    if (kept != i) frameTakers_[kept] = std::move(frameTakers_[i]);
    ++kept;
  }
  frameTakers_.resize(kept);
}

void Scene::Track(Component& component) {
  if (auto* camera = dynamic_cast<Camera*>(&component))
    cameras_.emplace_back(camera);
  else if (auto* renderer = dynamic_cast<Renderer*>(&component))
    renderers_.emplace_back(renderer);
}

namespace {

// The drawn ones among `tracked`, forgetting those that are gone.
template <class T>
std::vector<const T*> Drawing(const Scene& scene, std::vector<Ref<T>>& tracked) {
  // Only destroyed ones are forgotten; inactive ones and those in templates stay, as they may be
  // drawn later.
  std::erase_if(tracked, [](const Ref<T>& r) { return !r; });
  std::vector<const T*> drawn;
  for (const Ref<T>& r : tracked)
    if (r->GetObject().ActiveInTree() && scene.IsLive(r->GetObject())) drawn.push_back(r.get());
  return drawn;
}

}  // namespace

std::vector<const Camera*> Scene::DrawingCameras() { return Drawing(*this, cameras_); }
std::vector<const Renderer*> Scene::DrawingRenderers() { return Drawing(*this, renderers_); }

void Scene::OnComponentAdded(Component& component) {
  Track(component);
  TreeChanged();
  if (!started_ || !IsLive(component.GetObject())) return;
  // OnCreate may destroy its own component; the Ref then reads as null and nothing is queued.
  Ref<Component> ref(component);
  component.OnCreate();
  if (ref) pendingStart_.push_back(ref);
}

// The hooks run once every state below the change is set, in tree order. A hook may change activity
// again: its own hooks run inside it, from the end of the same list, which is kept for the next call.
void Scene::RefreshActivity(Object& object, bool parentActive) {
  bool notify = started_ && IsLive(object);
  // Marks where this call's hooks begin. If an outer call holds entries 0 to 2 and its hook
  // switches an object with two hooks, the inner call uses 3 and 4, cuts the list back to three
  // and lets the outer one go on.
  size_t first = activityHooks_.size();
  Object::ActivityWalk walk{.hooks = notify ? &activityHooks_ : nullptr};
  if (!object.RefreshActiveInTree(parentActive, walk)) return;
  // What became inactive stays in the frame takers, skipped while it is; what takes no frames
  // does not change them.
  ++treeRevision_;
  frameTakersStale_ = frameTakersStale_ || walk.frameTakersActivated;
  struct Forget {
    std::vector<Ref<Component>>& hooks;
    size_t first;
    // Done in a destructor so that the entries also go when a hook throws.
    ~Forget() { hooks.resize(first); }
  } forget{activityHooks_, first};
  // Goes by index and reads the size each time, since a nested call may grow the list and move its
  // storage.
  for (size_t i = first; i < activityHooks_.size(); ++i) {
    Component* c = activityHooks_[i].get();
    if (!c) continue;
    // The state is read when the hook is due, not when it was listed, as an earlier hook may have
    // changed it.
    if (c->GetObject().ActiveInTree()) {
      if (c->takesActivated_) c->OnActivated();
    } else if (c->takesDeactivated_) {
      c->OnDeactivated();
    }
  }
}

Component* Scene::FindController(std::string_view typeName) {
  std::string key(typeName);
  auto it = controllerCache_.find(key);
  // A destroyed controller leaves a null Ref, which leads to a new search. Misses are not cached,
  // so a controller added later is still found.
  if (it != controllerCache_.end() && it->second) return it->second.get();
  Component* found = nullptr;
  ForEachLiveObject([&](Object& o) {
    if (!found) found = o.GetComponent(typeName);
  });
  if (found) controllerCache_[key] = Ref<Component>(found);
  return found;
}

void Scene::Destroy(Object& object) {
  assert(&object != root_.get() && &object != store_.get() && "the scene's own roots are not destroyed");
  // Worked out before any hook runs, while the object still hangs in its tree.
  bool live = started_ && IsLive(object);
  TreeChanged();
  // The subtree is gathered first so that every OnDestroy runs while all its objects still exist.
  std::vector<Object*> subtree;
  std::vector<Object*> stack{&object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    subtree.push_back(o);
    for (auto& child : o->children_) stack.push_back(child.get());
  }
  for (Object* o : subtree)
    for (auto& c : o->Components()) {
      // Tasks stop for templates and unstarted scenes too; only OnDestroy depends on the object
      // being live.
      StopAllTasks(*c);
      if (live) c->OnDestroy();
    }
  for (auto& t : templates_)
    if (&t->Root() == &object) {
      // The template refers to this root, so it must go before the object does.
      templates_.erase(std::find(templates_.begin(), templates_.end(), t));
      break;
    }
  auto& siblings = object.GetTransform().parent_->GetObject().children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& o) { return o.get() == &object; });
  if (it != siblings.end()) {
    // Taken out of the list before it is freed: the subtree's destructors run at the end of this
    // block, when the siblings no longer include it.
    std::unique_ptr<Object> doomed = std::move(*it);
    siblings.erase(it);
  }
}

// ---- free functions of the platform API -----------------------------------------------------

Object& CreateObject(std::string name, Transform* parent, bool rect) {
  return CurrentScene().CreateObject(std::move(name), parent, rect);
}

// Goes to the object's own scene, which need not be the current one.
void Destroy(Object& object) { object.GetScene().Destroy(object); }

Component* FindController(std::string_view typeName) { return CurrentScene().FindController(typeName); }

// Walks the tree, so the cameras come in tree order, one per object, unlike DrawingCameras, which
// keeps the order of adding.
std::vector<Camera*> EnabledCameras() {
  std::vector<Camera*> cameras;
  CurrentScene().ForEachLiveObject([&](Object& o) {
    if (!o.ActiveInTree()) return;
    if (auto* camera = o.GetComponent<Camera>()) cameras.push_back(camera);
  });
  return cameras;
}

}  // namespace orv

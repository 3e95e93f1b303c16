/*
 * Checks how the object tree drives component hooks, from creation and activation to frame steps
 * and destruction, and how transforms, copies and references follow the tree. The components write
 * to one shared HookLog, so a single list shows the order of hooks across objects. That log
 * outlives each test: the fixture clears it, and tests clear it again after their set-up so that
 * only the step under test is compared. The fixture also sets an empty scene first, which the free
 * CreateObject calls then fill.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/runtime.h"
#include "engine/core/test_components.h"

namespace orv {
namespace test {
ORV_REGISTER_COMPONENT(HookRecorder);
ORV_REGISTER_COMPONENT(Linker);
}  // namespace test
namespace {

using test::HookLog;
using test::HookRecorder;
using test::Linker;

// The label is set only after AddComponent returns, so a hook run inside that call would still see
// it unset. This is one reason to clear the log after adding recorders.
HookRecorder& AddRecorder(Object& o, std::string label) {
  auto& r = o.AddComponent<HookRecorder>();
  r.label = std::move(label);
  return r;
}

class SceneTest : public testing::Test {
 protected:
  void SetUp() override {
    HookLog().clear();
    runtime.SetScene(std::make_unique<Scene>());
  }
  Runtime runtime;
};

TEST_F(SceneTest, ActiveInTreeFollowsParentsAndRunsHooksOnChange) {
  Object& a = CreateObject("a");
  Object& b = CreateObject("b", &a.GetTransform());
  Object& c = CreateObject("c", &b.GetTransform());
  AddRecorder(a, "a");
  AddRecorder(b, "b");
  AddRecorder(c, "c");
  c.SetActive(false);
  HookLog().clear();

  a.SetActive(false);
  // Active is the object's own switch and stays on; ActiveInTree also needs every parent to be on.
  EXPECT_FALSE(b.ActiveInTree());
  EXPECT_TRUE(b.Active());
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"off a", "off b"}));  // c was already off

  HookLog().clear();
  c.SetActive(true);  // still below an inactive parent: no change, no hook
  EXPECT_FALSE(c.ActiveInTree());
  EXPECT_TRUE(HookLog().empty());

  // One switch at the top now reaches c as well, since its own switch was turned on meanwhile.
  // Parents come before their children.
  a.SetActive(true);
  EXPECT_TRUE(c.ActiveInTree());
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"on a", "on b", "on c"}));
}

// On activation destroys one object and switches another on, both below its own.
class TreeChanger : public Component {
  ORV_COMPONENT(TreeChanger)

 public:
  void OnActivated() override {
    HookLog().push_back("on changer");
    // The pointer is cleared before the object is destroyed, so a second activation can't destroy
    // it again through a dangling pointer.
    if (doomed) Destroy(*std::exchange(doomed, nullptr));
    if (sleeper) sleeper->SetActive(true);
  }
  Object* doomed = nullptr;
  Object* sleeper = nullptr;
};
ORV_COMPONENT_FIELDS(TreeChanger);

TEST_F(SceneTest, AHookMayDestroyOrSwitchObjectsWhoseHooksAreDue) {
  Object& a = CreateObject("a");
  Object& b = CreateObject("b", &a.GetTransform());
  Object& c = CreateObject("c", &a.GetTransform());
  Object& d = CreateObject("d", &c.GetTransform());
  Object& e = CreateObject("e", &a.GetTransform());
  // Added before the recorder on the same object, so its hook runs first and changes the tree
  // while the hooks of a, b, c and d are still due.
  auto& changer = a.AddComponent<TreeChanger>();
  AddRecorder(a, "a");
  AddRecorder(b, "b");
  AddRecorder(c, "c");
  AddRecorder(d, "d");
  AddRecorder(e, "e");
  e.SetActive(false);
  a.SetActive(false);
  changer.doomed = &b;
  changer.sleeper = &e;
  HookLog().clear();

  a.SetActive(true);
  // b is destroyed before its turn, so it logs neither "on b" nor "off b". e is switched on from
  // inside the hook and logs at once, ahead of a's own recorder, and must not log again when the
  // outer activation gets to it. The rest follows in tree order.
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"on changer", "destroy b", "on e", "on a", "on c", "on d"}));
  EXPECT_EQ(a.GetTransform().ChildCount(), 2);
  EXPECT_TRUE(e.ActiveInTree());
}

// The object gains its first component with hooks after several switches. Anything remembered
// about it having no hooks must be dropped at that point, or "off late" would be missed.
TEST_F(SceneTest, AComponentAddedLaterGetsActivityHooks) {
  Object& plain = CreateObject("plain");
  for (bool active : {false, true, false, true}) plain.SetActive(active);  // nothing of it takes hooks
  AddRecorder(plain, "late");
  HookLog().clear();
  plain.SetActive(false);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"off late"}));
}

// Logs each frame step under its label, so the log shows which objects took part in a frame and in
// what order.
class Stepper : public Component {
  ORV_COMPONENT(Stepper)

 public:
  void OnFrame() override { HookLog().push_back("step " + label); }
  std::string label;
};
ORV_COMPONENT_FIELDS(Stepper);

TEST_F(SceneTest, FrameStepsFollowActivityInTreeOrder) {
  Object& a = CreateObject("a");
  Object& b = CreateObject("b");
  Object& plain = CreateObject("plain", &b.GetTransform());
  a.AddComponent<Stepper>().label = "a";
  b.AddComponent<Stepper>().label = "b";
  // Switched off before the first frame, so the component has not taken part in any frame when b
  // comes back.
  b.SetActive(false);
  auto frame = [this] {
    HookLog().clear();
    runtime.Frame(0.1f);
    return HookLog();
  };
  using Steps = std::vector<std::string>;
  EXPECT_EQ(frame(), (Steps{"step a"}));
  b.SetActive(true);  // never found before
  EXPECT_EQ(frame(), (Steps{"step a", "step b"}));
  a.SetActive(false);
  // This object has no components; switching it must neither add a step nor disturb those of its
  // parent.
  plain.SetActive(false);
  EXPECT_EQ(frame(), (Steps{"step b"}));
  a.SetActive(true);
  plain.SetActive(true);
  EXPECT_EQ(frame(), (Steps{"step a", "step b"}));
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPlacement) {
  Object& parent = CreateObject("parent");
  parent.GetTransform().SetLocalPosition({10, 0, 0});
  parent.GetTransform().SetLocalAngles({0, 90, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  Object& child = CreateObject("child");
  child.GetTransform().SetLocalPosition({1, 2, 3});
  child.GetTransform().SetLocalAngles({0, 30, 0});

  // By default the world placement is kept and the local values are worked out anew. The offset
  // from the parent is (-9, 2, 3); undoing the parent's yaw of 90 and halving for its scale gives
  // a local position of (-1.5, 1, -4.5). The local scale becomes 1 / 2 = 0.5.
  child.GetTransform().SetParent(&parent.GetTransform());
  Vec3 p = child.GetTransform().Position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  EXPECT_NEAR(child.GetTransform().Angles().y, 30, 1e-3);
  EXPECT_NEAR(child.GetTransform().WorldScale().x, 1, 1e-5);
  EXPECT_NEAR(child.GetTransform().LocalScale().x, 0.5, 1e-5);

  child.GetTransform().SetParent(&parent.GetTransform());  // same parent: nothing moves
  // With false the object moves in the world instead: without a parent, its local position is its
  // world position.
  child.GetTransform().SetParent(nullptr, false);           // local values kept
  EXPECT_NEAR(child.GetTransform().Position().x, child.GetTransform().LocalPosition().x, 1e-6);
  EXPECT_EQ(child.GetTransform().Parent(), nullptr);
}

TEST_F(SceneTest, SiblingIndexMovesAChild) {
  Object& root = CreateObject("root");
  for (const char* n : {"0", "1", "2", "3"}) CreateObject(n, &root.GetTransform());
  // From 0123 this gives 3012. The next line moves the child now at index 1, which is "0", and an
  // index past the end means last place: 3120.
  root.GetTransform().GetChild(3).SetSiblingIndex(0);
  root.GetTransform().GetChild(1).SetSiblingIndex(99);
  std::string order;
  for (int i = 0; i < root.GetTransform().ChildCount(); ++i) order += root.GetTransform().GetChild(i).GetObject().Name();
  EXPECT_EQ(order, "3120");
  EXPECT_EQ(root.GetTransform().Find("2")->GetSiblingIndex(), 2);
}

TEST_F(SceneTest, InstancingCopiesTheTreeWithReferencesIntoTheCopy) {
  Scene& scene = CurrentScene();
  Object& outside = CreateObject("outside");
  Template& tpl = scene.AddTemplate("Room");
  Object& body = scene.CreateObject("body", &tpl.Root().GetTransform(), false);
  body.SetActive(false);
  auto& recorder = AddRecorder(body, "body");
  auto& linker = tpl.Root().AddComponent<Linker>();
  linker.self = tpl.Root();
  linker.outside = outside;
  // The link holds an object and a component inside a list, so references nested in a component's
  // fields have to be redirected to the copy too, not just direct ones like self.
  linker.links = {{body, recorder}};
  tpl.Root().GetTransform().SetLocalPosition({1, 2, 3});
  EXPECT_TRUE(HookLog().empty()) << "templates are outside the scene";

  Object& parent = CreateObject("parent");
  CreateObject("first", &parent.GetTransform());
  CreateObject("last", &parent.GetTransform());
  // Index 1 places the copy between "first" and "last".
  Object& copy = MakeInstance(tpl, &parent.GetTransform(), 1);

  EXPECT_EQ(copy.GetTransform().GetSiblingIndex(), 1);
  EXPECT_EQ(copy.Path(), "parent/Room");
  EXPECT_TRUE(copy.ActiveInTree());
  EXPECT_FALSE(tpl.Root().ActiveInTree());
  EXPECT_EQ(copy.GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
  auto* copiedLinker = copy.GetComponent<Linker>();
  ASSERT_NE(copiedLinker, nullptr);
  Object* copiedBody = &copy.GetTransform().GetChild(0).GetObject();
  EXPECT_FALSE(copiedBody->Active());
  EXPECT_EQ(copiedLinker->self.get(), &copy);
  EXPECT_EQ(copiedLinker->outside.get(), &outside);
  ASSERT_EQ(copiedLinker->links.size(), 1u);
  EXPECT_EQ(copiedLinker->links[0].target.get(), copiedBody);
  EXPECT_EQ(copiedLinker->links[0].recorder.get(), copiedBody->GetComponent<HookRecorder>());
  // The copied body is inactive, so it gets its create hook but no activation hook. Its start hook
  // waits for the next frame, as the lines below show.
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"create body"}));
  runtime.Frame(1.f / 60);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"create body", "start body"}));
}

// Never ends by itself, so in the test below only the destruction of its owner can stop it.
Task Forever() {
  for (;;) co_await NextFrame();
}

TEST_F(SceneTest, DestroyingEndsTasksAndExpiresReferences) {
  Object& parent = CreateObject("parent");
  Object& child = CreateObject("child", &parent.GetTransform());
  auto& linker = child.AddComponent<Linker>();
  AddRecorder(child, "child");
  linker.task = StartTask(linker, Forever());
  Ref<Object> ref(child);
  // Copied out beforehand, because the linker is destroyed along with its object and must not be
  // read after that.
  TaskHandle handle = linker.task;
  ASSERT_TRUE(handle.Running());

  // Destroying the parent takes the child with it, and with the child its components, their tasks
  // and what references to it resolve to.
  Destroy(parent);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(handle.Running());
  EXPECT_EQ(HookLog().back(), "destroy child");
  EXPECT_TRUE(CurrentScene().RootObjects().empty());
}

// Does without the fixture because the scene must be filled before the runtime gets it. Its
// objects are created through the scene itself, which is not yet the current one.
TEST(SceneStart, RunsBothPhasesOverEveryComponentInOrder) {
  HookLog().clear();
  Runtime runtime;
  auto scene = std::make_unique<Scene>();
  Object& a = scene->CreateObject("a", nullptr, false);
  Object& b = scene->CreateObject("b", nullptr, false);
  b.SetActive(false);
  AddRecorder(a, "a");
  AddRecorder(b, "b");
  EXPECT_TRUE(HookLog().empty());
  runtime.SetScene(std::move(scene));
  // Every create hook runs before the first start hook, so a start hook can rely on the other
  // components having been created. The inactive b gets both.
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"create a", "create b", "start a", "start b"}));
}

}  // namespace
}  // namespace orv

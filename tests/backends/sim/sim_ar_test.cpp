#include "backends/sim/sim_ar.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"

namespace orv {
namespace {

// Writes the hooks of its object, as a component on an image target would see them.
class Watcher : public Component {
  ORV_COMPONENT(Watcher)

 public:
  void OnActivated() override { log->push_back("on"); }
  void OnDeactivated() override { log->push_back("off"); }
  std::vector<std::string>* log = nullptr;
};
ORV_COMPONENT_FIELDS(Watcher);

class SimArTest : public testing::Test {
 protected:
  void SetUp() override {
    runtime.SetScene(std::make_unique<Scene>());
    runtime.Context().InstallServices({.ar = &ar});
    rig = &CreateObject("ArSystem");
    target = MakeTarget("poster");
    ASSERT_TRUE(ar.StartCamera());
    ASSERT_TRUE(ar.StartTracker());
  }

  ImageTarget* MakeTarget(const std::string& image) {
    Object& o = CreateObject("Target " + image, &rig->GetTransform());
    CreateObject("Content", &o.GetTransform());
    auto& w = o.AddComponent<Watcher>();
    w.log = &hooks;
    auto& t = o.AddComponent<ImageTarget>();
    t.imageName = image;
    return &t;
  }
  bool Shown(const ImageTarget& t) const {
    return t.GetObject().Active() && t.GetTransform().GetChild(0).GetObject().Active();
  }

  SimAr ar;  // outlives the runtime, whose context lets go of it
  Runtime runtime;
  Object* rig = nullptr;
  ImageTarget* target = nullptr;
  std::vector<std::string> hooks;
};

// What is tracked belongs to the run: a run started inside (or after) another knows nothing of
// the other's images.
TEST_F(SimArTest, WhatIsTrackedBelongsToTheRun) {
  ASSERT_TRUE(ar.ImageFound("poster", Pose{}));
  std::optional<Pose> pose;
  {
    Runtime next;
    EXPECT_FALSE(next.Context().ImageTargets().Tracked("poster", pose));
  }
  EXPECT_TRUE(runtime.Context().ImageTargets().Tracked("poster", pose));
  EXPECT_TRUE(target->tracked);
}

TEST_F(SimArTest, ATargetAndItsChildrenAreActiveExactlyWhileItsImageIsTracked) {
  EXPECT_FALSE(Shown(*target));
  hooks.clear();

  Pose pose{{0, 0, 0.5f}, Quat::Euler({90, 0, 0})};
  ASSERT_TRUE(ar.ImageFound("poster", pose));
  EXPECT_TRUE(Shown(*target));
  EXPECT_TRUE(target->tracked);
  EXPECT_EQ(target->GetTransform().LocalPosition(), pose.position);
  EXPECT_EQ(target->GetTransform().LocalRotation(), pose.rotation);

  ASSERT_TRUE(ar.TargetFound(*target));  // found again without a pose: stays where it is
  EXPECT_EQ(target->GetTransform().LocalPosition(), pose.position);

  ASSERT_TRUE(ar.TargetLost(*target));
  EXPECT_FALSE(Shown(*target));
  EXPECT_FALSE(target->tracked);
  EXPECT_EQ(hooks, (std::vector<std::string>{"on", "off"}));
}

TEST_F(SimArTest, OnlyTheTargetsOfTheFoundImageReact) {
  ImageTarget* other = MakeTarget("brochure");
  ASSERT_TRUE(ar.ImageFound("brochure"));
  EXPECT_TRUE(Shown(*other));
  EXPECT_FALSE(Shown(*target));
  EXPECT_FALSE(ar.ImageLost("poster")) << "it was never tracked";
}

TEST_F(SimArTest, NothingIsFoundWhileTheCameraOrTheTrackerIsOff) {
  ar.StopCamera();
  EXPECT_FALSE(ar.ImageFound("poster"));
  ASSERT_TRUE(ar.StartCamera());
  ar.StopTracker();
  EXPECT_FALSE(ar.ImageFound("poster"));
  EXPECT_FALSE(Shown(*target));

  ar.SetCameraAvailable(false);
  ar.StopCamera();
  EXPECT_FALSE(ar.StartCamera());
}

// Leaving the AR view stops the tracker first and switches the rig off afterwards: the target
// must still be shown until the rig goes, so that it goes inactive with it.
TEST_F(SimArTest, StoppingTheTrackerHidesTargetsWithTheRigOrAtTheNextFrame) {
  ASSERT_TRUE(ar.ImageFound("poster"));
  hooks.clear();
  ar.StopTracker();
  EXPECT_TRUE(Shown(*target));
  EXPECT_FALSE(target->tracked);
  rig->SetActive(false);
  EXPECT_EQ(hooks, (std::vector<std::string>{"off"}));
  EXPECT_FALSE(Shown(*target));

  rig->SetActive(true);
  ASSERT_TRUE(ar.StartTracker());
  ASSERT_TRUE(ar.ImageFound("poster"));
  ar.StopCamera();
  EXPECT_TRUE(Shown(*target));
  runtime.Frame(1 / 60.f);
  EXPECT_FALSE(Shown(*target));
}

TEST_F(SimArTest, ATargetMadeWhileItsImageIsTrackedStartsShownAtThePose) {
  Pose pose{{1, 2, 3}, Quat{}};
  ASSERT_TRUE(ar.ImageFound("late", pose));
  Object& o = CreateObject("Late", &rig->GetTransform());
  CreateObject("Content", &o.GetTransform());
  o.SetActive(false);
  auto* t = &o.AddComponent<ImageTarget>();
  EXPECT_FALSE(Shown(*t)) << "not yet named";
  t->imageName = "late";
  ASSERT_TRUE(ar.ImageFound("late"));
  EXPECT_TRUE(Shown(*t));

  Object& copy = MakeInstance(o, &rig->GetTransform());
  auto* c = copy.GetComponent<ImageTarget>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(Shown(*c));
  EXPECT_EQ(copy.GetTransform().LocalPosition(), pose.position);
}

TEST_F(SimArTest, ADestroyedTargetNoLongerListens) {
  Destroy(target->GetObject());
  EXPECT_TRUE(ar.ImageFound("poster"));
  EXPECT_TRUE(ar.ImageLost("poster"));
}

}  // namespace
}  // namespace orv

/*
 * Drives background scene loads frame by frame while their activation is held back. A load builds
 * its scene and then waits at 0.9 until it is allowed to activate, and a later frame makes the
 * switch. The second case ends the runtime during that wait.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"

namespace orv {
namespace {

TEST(SceneLoading, HeldLoadStopsAtNinetyPercentUntilAllowed) {
  Runtime runtime;
  int built = 0;
  // Scenes are loaded by their position in this list, so 0 is "opening" and 1 is "main".
  runtime.SetBuildScenes({[] { return std::make_unique<Scene>("opening"); },
                          [&] {
                            ++built;
                            auto s = std::make_unique<Scene>("main");
                            s->CreateObject("menu", nullptr, false);
                            return s;
                          }});
  runtime.LoadScene(0);
  auto load = LoadSceneInBackground(1, true);
  EXPECT_FLOAT_EQ(load->Progress(), 0.f);
  for (int i = 0; i < 30; ++i) runtime.Frame(1.f / 60);
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(runtime.GetScene().Name(), "opening");
  // The builder has already run once although "opening" is still the current scene, so holding a
  // load delays the switch and not the building.
  EXPECT_EQ(built, 1);

  load->AllowActivation();
  // Permission alone is followed by one more frame here, and that frame completes the switch and
  // starts the scene.
  runtime.Frame(1.f / 60);
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 1.f);
  EXPECT_EQ(runtime.GetScene().Name(), "main");
  EXPECT_TRUE(runtime.GetScene().Started());
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(SceneLoading, ARuntimeEndsWithALoadStillHeld) {
  auto runtime = std::make_unique<Runtime>();
  runtime->SetBuildScenes({[] {
    auto s = std::make_unique<Scene>("main");
    s->CreateObject("menu", nullptr, false);
    return s;
  }});
  auto load = LoadSceneInBackground(0, true);
  for (int i = 0; i < 5; ++i) runtime->Frame(1.f / 60);
  ASSERT_FLOAT_EQ(load->Progress(), 0.9f);
  runtime.reset();  // the loaded scene goes with it, stopping its tasks while the runtime is current
  EXPECT_FALSE(Runtime::HasCurrent());
}

}  // namespace
}  // namespace orv

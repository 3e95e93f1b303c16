// The main menu's choice panel and back key on the sample main scene, for what the scripts cannot
// arrange: a question asked by another controller's confirm button, and screens whose parents
// are hidden.
#include "app/main_menu_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/scene_file/scene_file.h"
#include "host/headless_services.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

// Runs the menu controller from the sample scene on headless services, so a test can set up a
// screen, press the back key and read the resulting flags.
class MainMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    services.AttachTo(runtime);
    // The services are attached before the scene is set, so they are in place by the time the
    // controllers load.
    runtime.SetScene(LoadSceneManifest(std::string(ORVANTA_SAMPLE_DIR) + "/main/scenes.json", PlaceholderAssets()));
    menu = FindController<MainMenuManager>();
    ASSERT_NE(menu, nullptr);
  }
  // Only marks the key as pending; the frame that follows is what lets the menu react, so flags
  // are read after this returns.
  void BackKey() {
    runtime.Input().backPending = true;
    runtime.Frame(1.f / 60);
  }

  // A feature's screen replaces the main menu.
  void Open(Object& screen) {
    menu->panelMainMenu->SetActive(false);
    menu->objCameraMenu->SetActive(false);
    screen.SetActive(true);
  }

  // Asks the way every controller does, with its own confirm button.
  void Ask(Button& confirm) {
    menu->txtChoice->text = "Download Tower A show unit ?";
    menu->targetButtonChoice = confirm;
    confirm.GetObject().SetActive(true);
    menu->panelChoice->SetActive(true);
  }

  // Finds the buttons by the name prefix BtnYes among the direct children of Dialog. A renamed or
  // more deeply nested button would drop out, which the test guards against by checking the count.
  std::vector<Button*> ConfirmButtons() const {
    std::vector<Button*> buttons;
    Transform* dialog = menu->panelChoice->GetTransform().Find("Dialog");
    for (int i = 0; i < dialog->ChildCount(); ++i) {
      Object& child = dialog->GetChild(i).GetObject();
      if (child.Name().starts_with("BtnYes")) buttons.push_back(child.GetComponent<Button>());
    }
    return buttons;
  }

  // Order matters: the services take the folder's path when built, and destruction runs backwards,
  // so the runtime goes before the services and the folder goes last.
  test::TempFolder data;
  HeadlessServices services{{.dataDir = data.Path().string()}};
  Runtime runtime;
  MainMenuManager* menu = nullptr;
};

// Tries 3 screens with 6 confirm buttons, 18 pairs in all, on one running scene.
TEST_F(MainMenuTest, BackKeyClosesAnyControllersQuestionOverEachScreen) {
  std::vector<Button*> confirms = ConfirmButtons();
  ASSERT_EQ(confirms.size(), 6u);
  Object* screens[] = {menu->panelMainMenu.get(), menu->panelInterO.get(), menu->panelVirtual360.get()};
  for (Object* screen : screens) {
    for (Button* confirm : confirms) {
      SCOPED_TRACE(screen->Name() + " / " + confirm->GetObject().Name());
      Open(*screen);
      Ask(*confirm);
      BackKey();
      EXPECT_FALSE(menu->panelChoice->Active());
      EXPECT_FALSE(confirm->GetObject().Active());
      // Closing hides the button but leaves it as the target.
      EXPECT_EQ(menu->targetButtonChoice.get(), confirm);
      EXPECT_TRUE(screen->Active()) << "the key closed the question only";
      // Hidden again so that the next screen is opened alone.
      screen->SetActive(false);
    }
  }
  // Holds for the main menu too, where the key would ask to quit if no question were open.
  EXPECT_FALSE(services.sim.device.QuitRequested());
}

TEST_F(MainMenuTest, BackKeyReadsTheScreensOwnFlagsNotTheirParents) {
  Open(*menu->panelInterO);
  // Only the parent is switched off; the screen's own flag stays set, and the key goes by that
  // flag.
  menu->panelInterO->GetTransform().Parent()->GetObject().SetActive(false);
  BackKey();
  EXPECT_FALSE(menu->panelInterO->Active()) << "the hidden show-unit screen still goes back";

  menu->panelMainMenu->SetActive(true);
  menu->panelMainMenu->GetTransform().Parent()->GetObject().SetActive(false);
  BackKey();
  EXPECT_TRUE(menu->panelChoice->Active()) << "the hidden main menu still asks to quit";
}

TEST_F(MainMenuTest, YesQuitApplicationQuitsAndClosesTheQuestion) {
  menu->ButtonQuitApplication();
  // Press has to report success, or the checks below would say nothing about the button's action.
  ASSERT_TRUE(menu->btnYesQuitApplication->Press());
  EXPECT_TRUE(services.sim.device.QuitRequested());
  EXPECT_FALSE(menu->panelChoice->Active());
  EXPECT_FALSE(menu->btnYesQuitApplication->GetObject().Active());
}

}  // namespace
}  // namespace orv

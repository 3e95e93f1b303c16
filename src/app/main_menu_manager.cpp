#include "app/main_menu_manager.h"

#include <sstream>

#include "app/message_panels.h"
#include "brochure/pdf_viewer.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "screenshot/screenshot_system.h"
#include "showunit/inter_o_manager.h"
#include "siteplan/contact_manager.h"
#include "siteplan/location_manager.h"
#include "siteplan/site_plan_manager.h"
#include "tour/virtual_tour_manager.h"

namespace orv {

ORV_REGISTER_COMPONENT(MainMenuManager);

void MainMenuManager::OnSceneStart() {
  audioSource = GetComponent<AudioPlayer>();
  panelMainMenu->SetActive(true);
  objCameraMenu->SetActive(true);
  CheckDevice();
}

// Only the screens' own flags count, not their parents'. Over a screen an open choice comes
// first, then the screen's own way back, and a warning only hides itself.
void MainMenuManager::OnFrame() {
  if (!BackKeyDown()) return;
  // The preview lies over every screen; the key discards it as its delete button does, and only that.
  if (screenshotSystem && screenshotSystem->panelScreenshot->Active()) {
    screenshotSystem->ButtonDeleteImage();
    return;
  }
  // Over the in-app brochure only a notification can show, and the key closes the brochure.
  if (pdfViewer && pdfViewer->IsOpen()) {
    pdfViewer->ButtonBack();
    return;
  }
  struct Screen {
    Object* panel;
    void (*back)(MainMenuManager&);
  };
  SitePlanManager* plan = sitePlanManager.get();
  // Contact and the card lie over the stacking plan, which stays shown behind them.
  const Screen screens[] = {
      {panelMainMenu.get(), [](MainMenuManager& m) { m.ButtonQuitApplication(); }},
      {panelInterO.get(), [](MainMenuManager& m) { m.interoManager->ButtonBack(); }},
      {panelVirtual360.get(), [](MainMenuManager& m) { m.virtualManager->ButtonExitVirtualMode(); }},
      {contactManager ? contactManager->panelContact.get() : nullptr,
       [](MainMenuManager& m) { m.contactManager->ButtonBackContact(); }},
      {plan ? plan->panelUnitCard.get() : nullptr, [](MainMenuManager& m) { m.sitePlanManager->ButtonCloseCard(); }},
      {plan ? plan->panelStacking.get() : nullptr, [](MainMenuManager& m) { m.sitePlanManager->ButtonBackTower(); }},
      {plan ? plan->panelSitePlan.get() : nullptr, [](MainMenuManager& m) { m.sitePlanManager->ButtonBackSitePlan(); }},
      {locationManager ? locationManager->panelLocation.get() : nullptr,
       [](MainMenuManager& m) { m.locationManager->ButtonBackLocation(); }},
  };
  for (const Screen& screen : screens) {
    if (!screen.panel || !screen.panel->Active()) continue;
    if (panelChoice->Active())
      ButtonNoChoice();
    else if (!panelWarning->Active())
      screen.back(*this);
    else
      panelWarning->SetActive(false);
    return;
  }
}

void MainMenuManager::ButtonNoChoice() {
  panelChoice->SetActive(false);
  if (targetButtonChoice) targetButtonChoice->GetObject().SetActive(false);
}

void MainMenuManager::ButtonQuitApplication() {
  txtChoice->text = "Do you want to quit application";
  targetButtonChoice = btnYesQuitApplication;
  btnYesQuitApplication->GetObject().SetActive(true);
  panelChoice->SetActive(true);
}

void MainMenuManager::ButtonYesQuitApplication() {
  GetDevice().Quit();
  ButtonNoChoice();
}

void MainMenuManager::ButtonCloseWarning() { panelWarning->SetActive(false); }

void MainMenuManager::FeatureOnProgress() { SendMessageNotification("Feature on Progress"); }

void MainMenuManager::PlaySound(int32_t number) {
  if (number < 0 || size_t(number) >= soundClip.size()) {
    Log("MainMenu: PlaySound: no clip " + std::to_string(number));
    return;
  }
  audioSource->clip = soundClip[size_t(number)];
  audioSource->Play();
}

void MainMenuManager::SendMessageNotification(std::string message) {
  ShowNotification(*panelNotification, *txtNotification, std::move(message));
}

void MainMenuManager::CheckDevice() {
  Vec2 canvas = transCanvas->Size();
  widthDevice = canvas.x;
  heightDevice = canvas.y;
  float remaining = heightDevice - transBanner->Size().y;
  std::ostringstream line;
  line << "MainMenu: " << widthDevice << " " << heightDevice << " " << remaining;
  Log(line.str());

  GridLayout& grid = *layoutListButtonMainMenu;
  grid.paddingTop = 0;
  grid.paddingBottom = 0;
  if (remaining < 180) {
    // Too little room below the banner: the banner gives up height for one row of small cells.
    transBanner->SetSize(1, heightDevice - 180);
    transBottom->SetSize(1, 180);
    UseFlexibleGrid(140, {100, 0});
    return;
  }
  transBottom->SetSize(1, remaining);
  if (remaining > 570) {
    grid.cellSize = {220, 220};
    grid.spacing = {185, 100};
    grid.columns = 4;
  } else if (remaining > 220) {
    // Exactly 570 falls between the written rules; it takes these 190 cells, the layout just
    // below it, rather than dropping to the smallest one.
    UseFlexibleGrid(190, {65, 0});
  } else {
    UseFlexibleGrid(140, {100, 0});
  }
}

void MainMenuManager::UseFlexibleGrid(float cell, Vec2 spacing) {
  GridLayout& grid = *layoutListButtonMainMenu;
  grid.cellSize = {cell, cell};
  grid.spacing = spacing;
  grid.columns = 0;
}

}  // namespace orv

// SitePlanManager: the Site Plan screen of the main menu. The development seen from above, a
// tower's stacking plan (floors up, units across, each cell coloured by its live status and
// dimmed when the filters leave it out), the filters and the search by unit code, and a unit's
// card with its way to the unit's tour, its show unit, a loan on its price and a question to the
// sales gallery.
//
// The live status comes from the content server's availability list, asked for at start and
// each time the site plan opens; what the last good list said is kept on the device and shown,
// with its time, when the server cannot be reached. A row the list gets wrong keeps what the unit
// showed before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "siteplan/site_plan_catalogue.h"

namespace orv {

class VirtualTourManager;
class InterOManager;
class CalculatorScheme;
class ContactManager;

class SitePlanManager : public Component {
  ORV_COMPONENT(SitePlanManager)

 public:
  static constexpr const char* kServerPath = "/OrvantaSelu/SitePlan/";
  static constexpr const char* kListName = "availability.csv";

  template <class V> void Reflect(V& v) {
    v.Field("catalogue", catalogue);
    v.Field("virtualManager", virtualManager);
    v.Field("interoManager", interoManager);
    v.Field("calculatorScheme", calculatorScheme);
    v.Field("contactManager", contactManager);
    v.Field("panelMainMenu", panelMainMenu);
    v.Field("panelSitePlan", panelSitePlan);
    v.Field("transMap", transMap);
    v.Field("prefabTowerButton", prefabTowerButton);
    v.Field("listBtnTower", listBtnTower);
    v.Field("txtUpdated", txtUpdated);
    v.Field("panelStacking", panelStacking);
    v.Field("txtTowerName", txtTowerName);
    v.Field("imgPlate", imgPlate);
    v.Field("scrollStacking", scrollStacking);
    v.Field("transCells", transCells);
    v.Field("prefabCell", prefabCell);
    v.Field("prefabFloorLabel", prefabFloorLabel);
    v.Field("listBtnCell", listBtnCell);
    v.Field("txtMatchCount", txtMatchCount);
    v.Field("txtFilterType", txtFilterType);
    v.Field("txtFilterBedrooms", txtFilterBedrooms);
    v.Field("txtFilterFacing", txtFilterFacing);
    v.Field("toggleAvailableOnly", toggleAvailableOnly);
    v.Field("infieldFloorFrom", infieldFloorFrom);
    v.Field("infieldFloorTo", infieldFloorTo);
    v.Field("infieldPriceFrom", infieldPriceFrom);
    v.Field("infieldPriceTo", infieldPriceTo);
    v.Field("infieldSearch", infieldSearch);
    v.Field("panelUnitCard", panelUnitCard);
    v.Field("txtCardCode", txtCardCode);
    v.Field("txtCardType", txtCardType);
    v.Field("txtCardFloor", txtCardFloor);
    v.Field("txtCardFacing", txtCardFacing);
    v.Field("txtCardArea", txtCardArea);
    v.Field("txtCardBedrooms", txtCardBedrooms);
    v.Field("txtCardPrice", txtCardPrice);
    v.Field("txtCardStatus", txtCardStatus);
    v.Field("txtCardUpdated", txtCardUpdated);
    v.Field("btnCardTour", btnCardTour);
    v.Field("btnCardShowUnit", btnCardShowUnit);
    v.Field("btnCardCalculate", btnCardCalculate);
    v.Field("btnCardAsk", btnCardAsk);
    v.Field("panelNotification", panelNotification);
    v.Field("txtNotification", txtNotification);
    v.Field("UrlServer", UrlServer);
    v.Field("targetNoTower", targetNoTower);
    v.Field("targetNoUnit", targetNoUnit);
    v.Field("filterType", filterType);
    v.Field("filterBedrooms", filterBedrooms);
    v.Field("filterFacing", filterFacing);
    v.Field("matchCount", matchCount);
    v.Field("updatedText", updatedText);
    v.Field("zoomStacking", zoomStacking);
    v.Handler("ButtonSitePlan", &SitePlanManager::ButtonSitePlan);
    v.Handler("ButtonBackSitePlan", &SitePlanManager::ButtonBackSitePlan);
    v.Handler("ButtonTower", &SitePlanManager::ButtonTower);
    v.Handler("ButtonBackTower", &SitePlanManager::ButtonBackTower);
    v.Handler("ButtonFilterType", &SitePlanManager::ButtonFilterType);
    v.Handler("ButtonFilterBedrooms", &SitePlanManager::ButtonFilterBedrooms);
    v.Handler("ButtonFilterFacing", &SitePlanManager::ButtonFilterFacing);
    v.Handler("OnValueChangeFilter", &SitePlanManager::OnValueChangeFilter);
    v.Handler("ButtonClearFilter", &SitePlanManager::ButtonClearFilter);
    v.Handler("ButtonSearch", &SitePlanManager::ButtonSearch);
    v.Handler("ButtonUnit", &SitePlanManager::ButtonUnit);
    v.Handler("ButtonCloseCard", &SitePlanManager::ButtonCloseCard);
    v.Handler("ButtonCardTour", &SitePlanManager::ButtonCardTour);
    v.Handler("ButtonCardShowUnit", &SitePlanManager::ButtonCardShowUnit);
    v.Handler("ButtonCardCalculate", &SitePlanManager::ButtonCardCalculate);
    v.Handler("ButtonCardAsk", &SitePlanManager::ButtonCardAsk);
    v.Handler("ButtonRefresh", &SitePlanManager::ButtonRefresh);
    v.Handler("SetZoomStacking", &SitePlanManager::SetZoomStacking);
  }

  // Reads the kept list and starts the first fetch.
  void OnCreate() override;
  // Hides the screens and makes the tower buttons and the stacking plan's cells.
  void OnSceneStart() override;
  // Two fingers on the open stacking plan zoom it by how far they spread or close.
  void OnFrame() override;

  void ButtonSitePlan();
  void ButtonBackSitePlan();
  void ButtonTower(int32_t noTower);
  void ButtonBackTower();
  // Each press moves to the next choice; the first is "any".
  void ButtonFilterType();
  void ButtonFilterBedrooms();
  void ButtonFilterFacing();
  // A floor or price field, or the available-only toggle, changed.
  void OnValueChangeFilter(int32_t no);
  void ButtonClearFilter();
  // Opens the unit whose code is in the search field, in its tower.
  void ButtonSearch();
  // A cell of the stacking plan: the unit's index in its tower.
  void ButtonUnit(int32_t noUnit);
  void ButtonCloseCard();
  void ButtonCardTour();
  void ButtonCardShowUnit();
  void ButtonCardCalculate();
  void ButtonCardAsk();
  // Asks the server for the list again, as opening the site plan does.
  void ButtonRefresh();
  // The stacking plan's cells at this share of their size, kept within kMinZoom and kMaxZoom.
  void SetZoomStacking(float zoom);
  static constexpr float kMinZoom = 0.6f, kMaxZoom = 2.0f;

  Task GetAvailability();
  // Takes a list's good rows into the catalogue and recolours; false when it could not be read.
  bool ApplyAvailability(const std::string& text, bool fromServer);
  // Colours and dims every cell of the tower on screen by status and filters.
  void UpdateCells();

  Ref<SitePlanCatalogue> catalogue;
  Ref<VirtualTourManager> virtualManager;
  Ref<InterOManager> interoManager;
  Ref<CalculatorScheme> calculatorScheme;
  Ref<ContactManager> contactManager;
  Ref<Object> panelMainMenu;
  Ref<Object> panelSitePlan;
  Ref<PanelRect> transMap;
  Ref<Template> prefabTowerButton;  // a button with a label child
  std::vector<Ref<Button>> listBtnTower;
  Ref<Text> txtUpdated;
  Ref<Object> panelStacking;
  Ref<Text> txtTowerName;
  Ref<Image> imgPlate;
  Ref<ScrollView> scrollStacking;
  Ref<PanelRect> transCells;     // the scroll view's content
  Ref<Template> prefabCell;      // a button with an image and a label child
  Ref<Template> prefabFloorLabel;
  std::vector<Ref<Button>> listBtnCell;  // cell i shows unit i of the tower on screen
  Ref<Text> txtMatchCount;
  Ref<Text> txtFilterType;
  Ref<Text> txtFilterBedrooms;
  Ref<Text> txtFilterFacing;
  Ref<Toggle> toggleAvailableOnly;
  Ref<InputField> infieldFloorFrom;
  Ref<InputField> infieldFloorTo;
  Ref<InputField> infieldPriceFrom;  // millions of rupiah
  Ref<InputField> infieldPriceTo;
  Ref<InputField> infieldSearch;
  Ref<Object> panelUnitCard;
  Ref<Text> txtCardCode;
  Ref<Text> txtCardType;
  Ref<Text> txtCardFloor;
  Ref<Text> txtCardFacing;
  Ref<Text> txtCardArea;
  Ref<Text> txtCardBedrooms;
  Ref<Text> txtCardPrice;
  Ref<Text> txtCardStatus;
  Ref<Text> txtCardUpdated;
  Ref<Button> btnCardTour;
  Ref<Button> btnCardShowUnit;
  Ref<Button> btnCardCalculate;
  Ref<Button> btnCardAsk;
  Ref<Object> panelNotification;
  Ref<Text> txtNotification;
  std::string UrlServer = ContentServerAddress() + kServerPath;
  int32_t targetNoTower = 0;
  int32_t targetNoUnit = -1;
  int32_t filterType = -1;      // -1: any type
  int32_t filterBedrooms = 0;   // 0: any number
  int32_t filterFacing = -1;    // -1: any side
  int32_t matchCount = 0;       // units of the tower on screen that the filters keep
  std::string updatedText;      // "Last updated ..." of the list shown, "" before any list
  float zoomStacking = 1;

 private:
  SitePlanCatalogue::TowerPlan* Tower(int32_t noTower);
  bool Matches(const SitePlanCatalogue::UnitPlan& unit) const;
  void ReadFilterFields();
  void ShowCard();
  void LayOutCells();
  void LeaveSitePlan();
  void Notify(const std::string& message);
  std::string KeptPath() const;

  struct CellLook {
    Image* image = nullptr;
    Text* label = nullptr;
  };
  std::vector<CellLook> cells_;
  std::vector<Ref<Text>> floorLabels_;
  int32_t floorFrom_ = 0, floorTo_ = 0;       // 0: open
  double priceFrom_ = 0, priceTo_ = 0;        // whole rupiah; 0: open
  bool fetching_ = false;
  int32_t cellsShown_ = 0;
  float pinchDistance_ = 0;  // between the two fingers in the last frame; 0 without a pinch
};

}  // namespace orv

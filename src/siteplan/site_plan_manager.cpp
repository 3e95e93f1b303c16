/*
 * Drives the site plan from a tower's button to its grid of units to one unit's card, and keeps
 * the unit statuses up to date. The screens share targetNoTower and targetNoUnit: a tower press
 * sets the first, a cell press or a search the second, and the card's buttons read both. A list,
 * kept or fetched, goes through ApplyAvailability into the catalogue's own units, and the cells
 * and card are redrawn from there. Cells are made once for the largest tower and reused, so a
 * tower must be laid out before its cells are coloured.
 */
#include "siteplan/site_plan_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/message_panels.h"
#include "calculator/calculator_scheme.h"
#include "platform/device.h"
#include "platform/file_system.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/log.h"
#include "showunit/inter_o_manager.h"
#include "siteplan/contact_manager.h"
#include "tour/virtual_tour_manager.h"

namespace orv {

ORV_REGISTER_COMPONENT(SitePlanManager);
ORV_REGISTER_COMPONENT(SitePlanCatalogue);

namespace {

// Every text this screen shows, in one place.
namespace words {
constexpr const char* kAnyType = "All types";
constexpr const char* kAnyBedrooms = "Any bedrooms";
constexpr const char* kAnyFacing = "Any side";
// Indexed by Facing's value, so the order must stay that of the enum: north, east, south, west.
constexpr const char* kFacing[] = {"Facing north", "Facing east", "Facing south", "Facing west"};
// Indexed by StatusUnit's value, as kStatusColour is; a status added to the enum needs an entry in
// both.
constexpr const char* kStatus[] = {"Ask the sales gallery", "Available", "Reserved", "Sold"};
constexpr const char* kLastUpdated = "Last updated ";
constexpr const char* kNoList = "Status: ask the sales gallery";
constexpr const char* kFloor = "Floor ";
constexpr const char* kOneBedroom = "1 bedroom";
constexpr const char* kBedrooms = " bedrooms";
constexpr const char* kArea = " m\u00b2";
constexpr const char* kMatches = " of ";
constexpr const char* kMatchesEnd = " units match";
constexpr const char* kNoSuchUnit = "No unit has the code ";
constexpr const char* kNoTour = "This type has no virtual tour yet";
constexpr const char* kNoShowUnit = "This type has no show unit yet";
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace words

constexpr Color kStatusColour[] = {{0.54f, 0.61f, 0.66f, 1}, {0.23f, 0.62f, 0.36f, 1}, {0.88f, 0.65f, 0.15f, 1},
                                   {0.71f, 0.28f, 0.23f, 1}};
constexpr Color kLeftOutColour{0.86f, 0.85f, 0.82f, 1};
constexpr Color kCellText{1, 1, 1, 1};
constexpr Color kLeftOutText{0.55f, 0.55f, 0.55f, 1};
// The stacking plan's cells, in its content's units.
constexpr float kLabelWidth = 84, kCellWidth = 92, kCellHeight = 56, kGap = 6, kCellFont = 19, kFloorFont = 26;
// The price filter is typed in millions, while unit prices are whole rupiah.
constexpr double kMillion = 1e6;

// 1 gives "1 bedroom", 3 gives "3 bedrooms"; 0 takes the plural too.
std::string Bedrooms(int32_t n) { return n == 1 ? words::kOneBedroom : std::to_string(n) + words::kBedrooms; }

std::string TimeText(const LocalDateTime& t) {
  char text[64];
  // Months count from 1 and the names from 0. Adding 11 before the remainder takes 1 to 0 (Jan)
  // and 12 to 11 (Dec), and a month of 0 still lands inside the table. Hours and minutes are
  // padded, so seven past nine reads 09:07.
  std::snprintf(text, sizeof text, "%d %s %d %02d:%02d", t.day, words::kMonths[(t.month + 11) % 12], t.year, t.hour,
                t.minute);
  return text;
}

// A whole number typed into a filter field; 0 for an empty or unreadable one (an open end).
double FieldNumber(const Ref<InputField>& field) {
  if (!field) return 0;
  double value = 0;
  for (char c : field->text) {
    // One character that is not a digit makes the whole field an open end, so "1.5" or "-3" counts
    // as 0 and not as its leading digits.
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Stops a long run of digits from growing without limit; anything above a million million also
    // counts as open.
    if (value > 1e12) return 0;
  }
  return value;
}

std::string Digits(double price) {
  char text[32];
  // Writes the price without a fraction, separators or exponent: 1250000000 stays "1250000000".
  std::snprintf(text, sizeof text, "%.0f", price);
  return text;
}

}  // namespace

// Works out the index from the code instead of searching the units, so listUnit must hold each
// floor in full, in order of position. The outputs are written only when the unit is found. The
// pointer leads into the catalogue itself: a change through it is seen by the whole screen, and it
// holds until listUnit is resized.
SitePlanCatalogue::UnitPlan* SitePlanCatalogue::FindUnit(std::string_view code, int32_t* noTower, int32_t* noUnit) {
  // "A-12-03": the tower by its letter, then the unit by floor and position.
  if (code.size() < 7 || code[code.size() - 6] != '-' || code[code.size() - 3] != '-') return nullptr;
  // Reads two digits, or gives -1 when either is not a digit; the check on floor and position
  // below then turns the code away.
  auto number = [&](size_t at) {
    char a = code[at], b = code[at + 1];
    return (a < '0' || a > '9' || b < '0' || b > '9') ? -1 : (a - '0') * 10 + (b - '0');
  };
  // Counted from the end, so a tower code may be longer than one letter. In "A-12-03" the floor
  // starts at 7 - 5 = 2 and the position at 7 - 2 = 5, which gives 12 and 3 and leaves "A" for the
  // tower.
  const int floor = number(code.size() - 5), position = number(code.size() - 2);
  const std::string_view letter = code.substr(0, code.size() - 6);
  for (size_t t = 0; t < listTowerPlan.size(); ++t) {
    TowerPlan& tower = listTowerPlan[t];
    if (tower.code != letter || floor < 1 || position < 1 || position > tower.unitsPerFloor) continue;
    // With 8 units to a floor, A-12-03 is at 11 * 8 + 2 = 90.
    size_t index = size_t(floor - 1) * size_t(tower.unitsPerFloor) + size_t(position - 1);
    // The unit found must carry the very code asked for; if the tower's list is shorter or ordered
    // otherwise, the answer is none and not a neighbouring unit.
    if (index >= tower.listUnit.size() || tower.listUnit[index].code != code) return nullptr;
    if (noTower) *noTower = int32_t(t);
    if (noUnit) *noUnit = int32_t(index);
    return &tower.listUnit[index];
  }
  return nullptr;
}

// The folder part must stay the same as the one GetAvailability creates before it writes.
std::string SitePlanManager::KeptPath() const { return GetDevice().PrivateDataDir() + "/SitePlan/" + kListName; }

// The kept list goes in before the fetch starts, so there is something to show meanwhile and a
// newer list from the server overwrites it.
void SitePlanManager::OnCreate() {
  if (auto kept = GetFiles().ReadText(KeptPath())) {
    // The kept copy starts with the time of the list it came from, on a line of its own.
    size_t end = kept->find('\n');
    // The time is taken over only if the rows below it could be read; otherwise updatedText stays
    // empty, which the screen shows as having no list.
    if (end != std::string::npos && ApplyAvailability(kept->substr(end + 1), false))
      updatedText = kept->substr(0, end);
  }
  StartTask(*this, GetAvailability());
}

void SitePlanManager::OnSceneStart() {
  panelSitePlan->SetActive(false);
  panelStacking->SetActive(false);
  panelUnitCard->SetActive(false);
  // One button over each tower of the top view, at its place in the picture.
  const float scale = transMap->Size().x / catalogue->mapSide;
  for (size_t t = 0; t < catalogue->listTowerPlan.size(); ++t) {
    const SitePlanCatalogue::TowerPlan& tower = catalogue->listTowerPlan[t];
    Object& made = MakeInstance(*prefabTowerButton, transMap.get());
    made.SetName("Tower" + tower.code);
    auto* rect = made.GetComponent<PanelRect>();
    rect->anchorMin = rect->anchorMax = {0, 1};
    rect->pivot = {0, 1};
    // The rectangle measures down from the top left, where the button is anchored, so its y is
    // negated.
    rect->offset = {tower.mapRect.x * scale, -tower.mapRect.y * scale};
    rect->size = {tower.mapRect.z * scale, tower.mapRect.w * scale};
    auto* button = made.GetComponent<Button>();
    // The index is captured by value, since the loop variable is gone by the time the button is
    // pressed.
    button->onClick.AddListener([this, t] { ButtonTower(int32_t(t)); });
    listBtnTower.push_back(button);
  }
  // As many cells and floor labels as the tallest and widest tower needs, made once.
  size_t most = 0;
  int32_t floors = 0;
  for (const auto& tower : catalogue->listTowerPlan) {
    most = std::max(most, tower.listUnit.size());
    floors = std::max(floors, tower.floors);
  }
  for (size_t i = 0; i < most; ++i) {
    Object& made = MakeInstance(*prefabCell, transCells.get());
    made.SetActive(false);
    auto* button = made.GetComponent<Button>();
    // The listener knows just the cell's index; ButtonUnit adds the tower on screen, which lets
    // the same cell serve each tower in turn.
    button->onClick.AddListener([this, i] { ButtonUnit(int32_t(i)); });
    listBtnCell.push_back(button);
    Text* label = made.GetTransform().ChildCount() > 0 ? made.GetTransform().GetChild(0).GetObject().GetComponent<Text>() : nullptr;
    // cells_ and listBtnCell are filled together and share an index; LayOutCells uses both with
    // the same i. A prefab without a child leaves the label null, which the users of cells_ check
    // for.
    cells_.push_back({made.GetComponent<Image>(), label});
  }
  for (int32_t f = 0; f < floors; ++f) {
    Object& made = MakeInstance(*prefabFloorLabel, transCells.get());
    made.SetActive(false);
    floorLabels_.push_back(made.GetComponent<Text>());
  }
  // A list may already have been taken by now, from the kept copy for instance, and then its time
  // is shown.
  txtUpdated->text = updatedText.empty() ? words::kNoList : updatedText;
  txtFilterType->text = words::kAnyType;
  txtFilterBedrooms->text = words::kAnyBedrooms;
  txtFilterFacing->text = words::kAnyFacing;
}

void SitePlanManager::Notify(const std::string& message) { ShowNotification(*panelNotification, *txtNotification, message); }

SitePlanCatalogue::TowerPlan* SitePlanManager::Tower(int32_t noTower) {
  if (noTower >= 0 && size_t(noTower) < catalogue->listTowerPlan.size()) return &catalogue->listTowerPlan[size_t(noTower)];
  Log("SitePlan: no tower " + std::to_string(noTower));
  return nullptr;
}

void SitePlanManager::ButtonSitePlan() {
  panelMainMenu->SetActive(false);
  panelSitePlan->SetActive(true);
  panelStacking->SetActive(false);
  panelUnitCard->SetActive(false);
  ButtonRefresh();
}

void SitePlanManager::ButtonBackSitePlan() {
  panelUnitCard->SetActive(false);
  panelStacking->SetActive(false);
  panelSitePlan->SetActive(false);
  panelMainMenu->SetActive(true);
}

void SitePlanManager::ButtonRefresh() {
  // One fetch at a time: a press while one is under way is dropped, not queued.
  if (!fetching_) StartTask(*this, GetAvailability());
}

void SitePlanManager::ButtonTower(int32_t noTower) {
  SitePlanCatalogue::TowerPlan* tower = Tower(noTower);
  if (!tower) return;
  // Set before the calls below, since LayOutCells and UpdateCells find their tower through it. The
  // filters are left as they are, so they carry over from one tower to the next.
  targetNoTower = noTower;
  panelSitePlan->SetActive(false);
  panelStacking->SetActive(true);
  panelUnitCard->SetActive(false);
  txtTowerName->text = tower->name;
  imgPlate->sprite = tower->sprPlate;
  zoomStacking = 1;
  cellsShown_ = int32_t(tower->listUnit.size());
  LayOutCells();
  scrollStacking->ScrollTo({0, 0});
  UpdateCells();
}

// Floors up, positions across: the top floor in the first row.
void SitePlanManager::LayOutCells() {
  SitePlanCatalogue::TowerPlan* tower = Tower(targetNoTower);
  if (!tower) return;
  const int32_t floors = tower->floors, across = tower->unitsPerFloor;
  const float z = zoomStacking, label = kLabelWidth * z, width = kCellWidth * z, height = kCellHeight * z, gap = kGap * z;
  for (size_t i = 0; i < cells_.size(); ++i) {
    Object& cell = listBtnCell[i]->GetObject();
    if (i >= tower->listUnit.size()) {
      cell.SetActive(false);
      continue;
    }
    const SitePlanCatalogue::UnitPlan& unit = tower->listUnit[i];
    auto* rect = cell.GetComponent<PanelRect>();
    // At zoom 1, floor 12 of 20 and position 3 give x = 84 + 2 * 98 = 280 and y = -(8 * 62) =
    // -496, eight rows below the top floor.
    rect->offset = {label + float(unit.position - 1) * (width + gap), -float(floors - unit.floor) * (height + gap)};
    rect->size = {width, height};
    if (cells_[i].label) {
      cells_[i].label->text = unit.code;
      cells_[i].label->maxSize = int32_t(kCellFont * z);
    }
    cell.SetActive(true);
  }
  for (size_t f = 0; f < floorLabels_.size(); ++f) {
    Object& row = floorLabels_[f]->GetObject();
    row.SetActive(int32_t(f) < floors);
    if (int32_t(f) >= floors) continue;
    // Row 0 is the top floor: with 20 floors it reads "20" and row 19 reads "1".
    floorLabels_[f]->text = std::to_string(floors - int32_t(f));
    floorLabels_[f]->fontSize = int32_t(kFloorFont * z);
    auto* rect = row.GetComponent<PanelRect>();
    rect->offset = {0, -float(f) * (height + gap)};
    rect->size = {label - gap, height};
  }
  // The content's size sets how far the view can scroll, so it must follow the zoom: 20 floors of
  // 8 units at zoom 1 take 84 + 8 * 98 = 868 by 20 * 62 = 1240.
  transCells->size = {label + float(across) * (width + gap), float(floors) * (height + gap)};
}

void SitePlanManager::SetZoomStacking(float zoom) {
  zoomStacking = std::clamp(zoom, kMinZoom, kMaxZoom);
  LayOutCells();
}

void SitePlanManager::OnFrame() {
  if (TouchCount() < 2 || !panelStacking->Active() || panelUnitCard->Active()) {
    // Forgetting the distance makes the next pinch start afresh; otherwise its first frame would
    // be measured against the last pinch and the plan would jump.
    pinchDistance_ = 0;
    return;
  }
  const Vec2 a = GetTouch(0).position, b = GetTouch(1).position;
  const float distance = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
  // The zoom changes by the ratio between two frames: fingers going from 300 to 330 apart take 1.0
  // to 1.1. The first frame of a pinch has nothing to compare with and just stores its distance.
  if (pinchDistance_ > 0 && distance > 0) SetZoomStacking(zoomStacking * distance / pinchDistance_);
  pinchDistance_ = distance;
}

void SitePlanManager::ButtonBackTower() {
  panelUnitCard->SetActive(false);
  panelStacking->SetActive(false);
  panelSitePlan->SetActive(true);
}

// A unit must pass every filter that is set; -1 or 0 leaves a filter out, and both ends of a floor
// or price range are included. unit.noType must be a valid index into listTypeUnit.
bool SitePlanManager::Matches(const SitePlanCatalogue::UnitPlan& unit) const {
  const SitePlanCatalogue::TypeUnit& type = catalogue->listTypeUnit[size_t(unit.noType)];
  if (filterType >= 0 && unit.noType != filterType) return false;
  if (filterBedrooms > 0 && type.bedrooms != filterBedrooms) return false;
  if (filterFacing >= 0 && int32_t(unit.facing) != filterFacing) return false;
  if (toggleAvailableOnly && toggleAvailableOnly->isOn && unit.status != StatusUnit::Available) return false;
  if (floorFrom_ > 0 && unit.floor < floorFrom_) return false;
  if (floorTo_ > 0 && unit.floor > floorTo_) return false;
  // The price the card shows: the last list's, or the list price while no list has given one.
  const double price = unit.Price();
  if (priceFrom_ > 0 && price < priceFrom_) return false;
  if (priceTo_ > 0 && price > priceTo_) return false;
  return true;
}

void SitePlanManager::UpdateCells() {
  SitePlanCatalogue::TowerPlan* tower = Tower(targetNoTower);
  if (!tower) return;
  int32_t count = 0;
  const size_t shown = std::min(size_t(cellsShown_), tower->listUnit.size());
  for (size_t i = 0; i < shown; ++i) {
    const SitePlanCatalogue::UnitPlan& unit = tower->listUnit[i];
    const bool kept = Matches(unit);
    count += kept;
    // A unit the filters leave out loses its status colour but keeps its place and can still be
    // pressed.
    if (cells_[i].image) cells_[i].image->color = kept ? kStatusColour[int(unit.status)] : kLeftOutColour;
    if (cells_[i].label) cells_[i].label->color = kept ? kCellText : kLeftOutText;
  }
  matchCount = count;
  txtMatchCount->text = std::to_string(count) + words::kMatches + std::to_string(shown) + words::kMatchesEnd;
}

void SitePlanManager::ButtonFilterType() {
  const int32_t types = int32_t(catalogue->listTypeUnit.size());
  // With three types the presses go -1, 0, 1, 2 and back to -1; with no types it stays at -1.
  filterType = filterType + 1 >= types ? -1 : filterType + 1;
  txtFilterType->text = filterType < 0 ? words::kAnyType : catalogue->listTypeUnit[size_t(filterType)].name;
  UpdateCells();
}

void SitePlanManager::ButtonFilterBedrooms() {
  int32_t most = 0;
  for (const auto& type : catalogue->listTypeUnit) most = std::max(most, type.bedrooms);
  // Steps up to the largest number of bedrooms of any type and then back to 0. Numbers in between
  // are offered even when no type has them.
  filterBedrooms = filterBedrooms + 1 > most ? 0 : filterBedrooms + 1;
  txtFilterBedrooms->text = filterBedrooms == 0 ? words::kAnyBedrooms : Bedrooms(filterBedrooms);
  UpdateCells();
}

void SitePlanManager::ButtonFilterFacing() {
  // 3 is the last value of Facing, West; the next press returns to any side.
  filterFacing = filterFacing + 1 > 3 ? -1 : filterFacing + 1;
  txtFilterFacing->text = filterFacing < 0 ? words::kAnyFacing : words::kFacing[filterFacing];
  UpdateCells();
}

void SitePlanManager::ReadFilterFields() {
  // Capped before the conversion, since a typed number may reach a million million, far beyond
  // what an int32_t holds.
  floorFrom_ = int32_t(std::min(FieldNumber(infieldFloorFrom), 999.0));
  floorTo_ = int32_t(std::min(FieldNumber(infieldFloorTo), 999.0));
  // 750 in the field becomes 750,000,000 rupiah; an open end stays 0.
  priceFrom_ = FieldNumber(infieldPriceFrom) * kMillion;
  priceTo_ = FieldNumber(infieldPriceTo) * kMillion;
}

// Whichever control changed, all four fields are read again, so the argument is not needed.
// Matches reads the toggle itself.
void SitePlanManager::OnValueChangeFilter(int32_t) {
  ReadFilterFields();
  UpdateCells();
}

void SitePlanManager::ButtonClearFilter() {
  filterType = -1, filterBedrooms = 0, filterFacing = -1;
  txtFilterType->text = words::kAnyType;
  txtFilterBedrooms->text = words::kAnyBedrooms;
  txtFilterFacing->text = words::kAnyFacing;
  // The toggle and fields are emptied without notifying, so the cells are recoloured once at the
  // end and not for each control. That is also why ReadFilterFields has to be called here: without
  // it the old floor and price limits would stay in force.
  toggleAvailableOnly->SetOnQuietly(false);
  for (InputField* field : {infieldFloorFrom.get(), infieldFloorTo.get(), infieldPriceFrom.get(), infieldPriceTo.get()})
    if (field) field->SetTextWithoutNotify("");
  ReadFilterFields();
  UpdateCells();
}

void SitePlanManager::ButtonSearch() {
  std::string code;
  // Spaces are dropped and small letters raised, so "a-12 -03" finds A-12-03; the dashes must be
  // typed.
  for (char c : infieldSearch->text)
    if (c != ' ') code += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  int32_t noTower = 0, noUnit = 0;
  if (!catalogue->FindUnit(code, &noTower, &noUnit)) {
    Notify(words::kNoSuchUnit + code);
    return;
  }
  // The tower has to come first: it sets targetNoTower, which ButtonUnit reads, and it hides the
  // card that ButtonUnit then opens.
  ButtonTower(noTower);
  ButtonUnit(noUnit);
}

void SitePlanManager::ButtonUnit(int32_t noUnit) {
  SitePlanCatalogue::TowerPlan* tower = Tower(targetNoTower);
  if (!tower || noUnit < 0 || size_t(noUnit) >= tower->listUnit.size()) return;
  targetNoUnit = noUnit;
  ShowCard();
  panelUnitCard->SetActive(true);
}

// Fills the card from the catalogue as it stands now. It is called for a newly chosen unit and
// again when a list arrives while the card is open, and it does not itself show the panel.
void SitePlanManager::ShowCard() {
  SitePlanCatalogue::TowerPlan* tower = Tower(targetNoTower);
  if (!tower || targetNoUnit < 0 || size_t(targetNoUnit) >= tower->listUnit.size()) return;
  const SitePlanCatalogue::UnitPlan& unit = tower->listUnit[size_t(targetNoUnit)];
  const SitePlanCatalogue::TypeUnit& type = catalogue->listTypeUnit[size_t(unit.noType)];
  txtCardCode->text = unit.code;
  txtCardType->text = type.name;
  txtCardFloor->text = words::kFloor + std::to_string(unit.floor);
  txtCardFacing->text = words::kFacing[int(unit.facing)];
  char area[32];
  // %g drops needless zeros: 45 gives "45" and 36.5 gives "36.5".
  std::snprintf(area, sizeof area, "%g", double(type.area));
  txtCardArea->text = area + std::string(words::kArea);
  txtCardBedrooms->text = Bedrooms(type.bedrooms);
  txtCardPrice->text = CalculatorScheme::StringConfig1(Digits(unit.Price()));
  txtCardStatus->text = words::kStatus[int(unit.status)];
  txtCardStatus->color = kStatusColour[int(unit.status)];
  // A unit no list has given a status for shows no time, since the time would suggest that its
  // status came from that list.
  txtCardUpdated->text = unit.status == StatusUnit::AskSalesGallery ? "" : updatedText;
  btnCardTour->interactable = type.noVirtualTour >= 0;
  // A show unit is found by two numbers, its tower and its place there, so both must be set.
  btnCardShowUnit->interactable = type.noInterO >= 0 && type.noShowUnit >= 0;
}

void SitePlanManager::ButtonCloseCard() { panelUnitCard->SetActive(false); }

// The site plan gives way to the feature it opened; that feature returns to the main menu.
void SitePlanManager::LeaveSitePlan() {
  panelUnitCard->SetActive(false);
  panelStacking->SetActive(false);
  panelSitePlan->SetActive(false);
}

void SitePlanManager::ButtonCardTour() {
  SitePlanCatalogue::TowerPlan* tower = Tower(targetNoTower);
  if (!tower || targetNoUnit < 0) return;
  const auto& type = catalogue->listTypeUnit[size_t(tower->listUnit[size_t(targetNoUnit)].noType)];
  if (type.noVirtualTour < 0) return Notify(words::kNoTour);
  virtualManager->ButtonSelectVirtualTour(type.noVirtualTour);
  // A package tour not on the device asks to download first; the card stays behind the question.
  if (virtualManager->panelVirtualTour->Active()) LeaveSitePlan();
}

void SitePlanManager::ButtonCardShowUnit() {
  SitePlanCatalogue::TowerPlan* tower = Tower(targetNoTower);
  if (!tower || targetNoUnit < 0) return;
  const auto& type = catalogue->listTypeUnit[size_t(tower->listUnit[size_t(targetNoUnit)].noType)];
  if (type.noInterO < 0 || type.noShowUnit < 0) return Notify(words::kNoShowUnit);
  // The tower is chosen first, because the place passed next is counted within it.
  interoManager->UpdateTargetNoInterO(type.noInterO);
  interoManager->ButtonSelectShowUnit(type.noShowUnit);
  // As with the tour, the site plan is left only if the show unit's panel did open; otherwise the
  // card stays.
  if (interoManager->panelInterO->Active()) LeaveSitePlan();
}

void SitePlanManager::ButtonCardCalculate() {
  SitePlanCatalogue::TowerPlan* tower = Tower(targetNoTower);
  if (!tower || targetNoUnit < 0) return;
  // Unlike the card's text, the calculator's field is given the price as bare digits.
  const double price = tower->listUnit[size_t(targetNoUnit)].Price();
  LeaveSitePlan();
  calculatorScheme->ButtonCalculateScheme();
  calculatorScheme->infieldUnitPrice->Type(Digits(price));
}

void SitePlanManager::ButtonCardAsk() {
  SitePlanCatalogue::TowerPlan* tower = Tower(targetNoTower);
  if (!tower || targetNoUnit < 0) return;
  // The site plan is not left here; the card's panel is handed over along with the unit's code.
  contactManager->ButtonContactUnit(tower->listUnit[size_t(targetNoUnit)].code, panelUnitCard);
}

bool SitePlanManager::ApplyAvailability(const std::string& text, bool fromServer) {
  const char* from = fromServer ? "the server's list" : "the kept list";
  // The reader is given a way to ask whether a code belongs to the development. The loop below
  // uses FindUnit's answer unchecked and so relies on the rows holding known codes only.
  AvailabilityList list = ReadAvailability(text, [this](std::string_view code) { return catalogue->FindUnit(code) != nullptr; });
  for (const std::string& fault : list.faults) Log(std::string("SitePlan: ") + from + ": " + fault);
  // Faults are logged before this, so an unreadable list still leaves its reasons in the log while
  // the catalogue stays as it was.
  if (!list.readable) return false;
  for (const AvailabilityRow& row : list.rows) {
    SitePlanCatalogue::UnitPlan* unit = catalogue->FindUnit(row.unit);
    unit->status = row.status;
    // A row without a price updates the status and leaves the earlier price. Units the list does
    // not mention keep both.
    if (row.price > 0) unit->price = row.price;
  }
  // This also runs from OnCreate, so the panels are checked before use; hidden ones need no
  // redraw, as opening them draws them anew.
  if (panelStacking && panelStacking->Active()) UpdateCells();
  if (panelUnitCard && panelUnitCard->Active()) ShowCard();
  return true;
}

Task SitePlanManager::GetAvailability() {
  fetching_ = true;
  WebRequest request = GetHttp().Get(UrlServer + kListName);
  co_await request;
  // Cleared straight after the wait, ahead of the early returns below; if one of them left it set,
  // ButtonRefresh would never fetch again.
  fetching_ = false;
  if (!request.Succeeded()) {
    Log("SitePlan: the availability list failed: " + std::to_string(request.StatusCode()) + " " + request.Error() +
        "; showing " + (updatedText.empty() ? std::string("the model's status") : updatedText));
    co_return;
  }
  // The size is checked before the text is parsed, and a list that is too long changes neither the
  // catalogue nor the kept copy.
  if (request.Bytes().size() > kMaxAvailabilityBytes) {
    Log("SitePlan: the availability list has " + std::to_string(request.Bytes().size()) + " bytes; it is left out");
    co_return;
  }
  if (!ApplyAvailability(request.Text(), true)) co_return;
  // The device's time when the list arrived, not a time stated in the list.
  updatedText = words::kLastUpdated + TimeText(GetWallClock().Now());
  if (txtUpdated) txtUpdated->text = updatedText;
  // ApplyAvailability has already redrawn an open card, but with the previous time; this puts the
  // new one on it.
  if (panelUnitCard && panelUnitCard->Active()) ShowCard();
  // Kept as what every unit shows now, so that a bad row later does not undo a good one before it.
  std::vector<AvailabilityRow> rows;
  for (const auto& tower : catalogue->listTowerPlan)
    for (const auto& unit : tower.listUnit)
      if (unit.status != StatusUnit::AskSalesGallery) rows.push_back({unit.code, unit.status, unit.price, 0});
  const std::string folder = GetDevice().PrivateDataDir() + "/SitePlan";
  if (!GetFiles().DirectoryExists(folder)) GetFiles().CreateDirectory(folder);
  // The time goes on the first line because OnCreate splits the file at its first line break. A
  // failed write is just logged: the list on screen stays in use.
  if (Status written = GetFiles().WriteText(KeptPath(), updatedText + "\n" + WriteAvailability(rows)); !written)
    Log("SitePlan: the list could not be kept: " + written.Error());
}

}  // namespace orv

/*
 * Picks the plan sheet of the current tour every frame, decides which of the three views are
 * visible, and refreshes them only as far as needed. A change of sheet or room renews the
 * pictures, room buttons and marker, while a mere turn of the camera redraws just the marker and
 * cone, one texture that all views share. Tour, room and mode are read from the manager, and a tap
 * on a reachable room is handed back to it. Code that indexes the sheet by the current room runs
 * only after CurrentSheet has returned one.
 */
#include "tour/virtual_tour_plan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tour/tour_plan_sheet.h"
#include "tour/virtual_tour_input.h"
#include "tour/virtual_tour_manager.h"

namespace orv {

ORV_REGISTER_COMPONENT(VirtualTourPlan);
ORV_REGISTER_COMPONENT(TourPlanSheet);

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr Color kReachable{0.12f, 0.44f, 0.47f, 0.9f};
constexpr Color kUnreachable{0.35f, 0.35f, 0.35f, 0.6f};

// fmod keeps the sign of its input, so negative results are lifted by a full turn: -30 gives 330,
// and 725 gives 5.
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  return d < 0 ? d + 360 : d;
}

// Takes the shorter way round: 350 and 10 differ by 340, which becomes 20.
float AngleApart(float a, float b) {
  float d = std::fabs(Wrap360(a) - Wrap360(b));
  return std::min(d, 360 - d);
}

bool Shown(const Ref<Object>& o) { return o && o->Active(); }

// Acts only on a change, so it can be called every frame without setting the same state again.
void SetShown(const Ref<Object>& o, bool shown) {
  if (o && o->Active() != shown) o->SetActive(shown);
}

// Blends an RGBA pixel over what is there.
void Over(uint8_t* px, float r, float g, float b, float a) {
  // Colours are stored without alpha multiplied in, hence the division by the resulting alpha.
  // White at 0.5 over opaque black gives 128 at full alpha.
  float below = px[3] / 255.f;
  float out = a + below * (1 - a);
  // Two fully transparent layers would otherwise divide by zero.
  if (out <= 0) return;
  auto mix = [&](int k, float c) { px[k] = uint8_t(std::lround((c * a + px[k] / 255.f * below * (1 - a)) / out * 255)); };
  mix(0, r), mix(1, g), mix(2, b);
  px[3] = uint8_t(std::lround(out * 255));
}

}  // namespace

void VirtualTourPlan::OnCreate() { SetShown(planFull.objPlan, false); }

const TourPlanSheet* VirtualTourPlan::CurrentSheet() const {
  const VirtualTourManager& m = *virtualTourManager;
  if (!Shown(m.VirtualTourSystem) || !Shown(m.panelVirtualTour)) return nullptr;
  if (m.targetNoVirtual < 0 || size_t(m.targetNoVirtual) >= m.listVirtualTour.size()) return nullptr;
  const TourPlanSheet* sheet = m.listVirtualTour[size_t(m.targetNoVirtual)].planSheet.get();
  // A sheet that does not place the current room counts as no sheet, which hides all views.
  return sheet && sheet->Places(m.targetNoRoom) ? sheet : nullptr;
}

float VirtualTourPlan::ViewHeading(const TourPlanSheet& sheet) const {
  const VirtualTourManager& m = *virtualTourManager;
  Vec3 forward = m.cameraVirtualTour ? m.cameraVirtualTour->GetTransform().Forward() : Vec3{0, 0, 1};
  // Yaw is measured from +z towards +x, so looking along +x is 90; with a room direction of 300
  // the sum 390 wraps to 30. Without a camera the yaw is 0.
  float yaw = std::atan2(forward.x, forward.z) * 180 / kPi;
  return Wrap360(sheet.listPlanRoom[size_t(m.targetNoRoom)].planHeading + yaw);
}

void VirtualTourPlan::OnFrame() {
  if (!virtualTourManager) return;
  const TourPlanSheet* sheet = CurrentSheet();
  Show(sheet);
  if (!sheet) {
    // Forgetting the sheet makes the next one count as moved, even if it is the same, so pictures
    // and buttons are set up afresh.
    drawnSheet_ = nullptr;
    return;
  }
  const int32_t room = virtualTourManager->targetNoRoom;
  float now = ViewHeading(*sheet);
  bool moved = sheet != drawnSheet_ || room != drawnRoom_;
  // The comparison is with the last drawn heading, not the last frame's, so slow turns add up: at
  // 0.2 degrees a frame the third frame redraws.
  if (moved || !drawn_ || AngleApart(now, heading) >= kRedrawDegrees) {
    heading = now;
    markerAt = sheet->listPlanRoom[size_t(room)].planCentre;
    // Draw reads heading and markerAt, so both must be set before it.
    Draw();
  }
  if (moved) {
    for (PlanView* view : {&planCorner, &planFull, &planWorld}) {
      if (view->imgPlan) view->imgPlan->texture = sheet->texPlan;
      PlaceRooms(*view, *sheet);
    }
    drawnSheet_ = sheet;
    drawnRoom_ = room;
  }
}

void VirtualTourPlan::Show(const TourPlanSheet* sheet) {
  bool vr = virtualTourManager->VirtualTourMode == StatusMode::VirtualEyeMode;
  // The full plan is only ever closed here; opening it is left to the user's tap.
  if (!sheet || vr) SetShown(planFull.objPlan, false);
  // The tour list opens over the corner.
  bool listOpen = Shown(virtualTourManager->panelBackgroundMenuList);
  SetShown(planCorner.objPlan, sheet && !vr && !listOpen && !Shown(planFull.objPlan));
  SetShown(planWorld.objPlan, sheet && vr);
}

void VirtualTourPlan::Draw() {
  auto t = std::make_shared<Texture>();
  t->width = t->height = kViewSide;
  t->pixels.assign(size_t(kViewSide) * kViewSide * 4, 0);
  const float side = float(kViewSide);
  // Rows run top to bottom, the place from the bottom.
  const float cx = markerAt.x * side, cy = (1 - markerAt.y) * side;
  const float h = heading * kPi / 180;
  // Rows grow downwards, so up is negative y: heading 0 gives (0, -1) and 90 gives (1, 0).
  const float dx = std::sin(h), dy = -std::cos(h);
  const float length = kConeLength * side, halfCos = std::cos(kConeHalfAngle * kPi / 180);
  const float dot = 0.022f * side;
  // Limits the loop to the cone's reach, clipped to the picture: about 82 pixels each way, so a
  // centre at 256 covers columns 173 to 338.
  int x0 = std::max(0, int(cx - length) - 1), x1 = std::min(kViewSide, int(cx + length) + 2);
  int y0 = std::max(0, int(cy - length) - 1), y1 = std::min(kViewSide, int(cy + length) + 2);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float px = float(x) + 0.5f - cx, py = float(y) + 0.5f - cy;
      float r = std::sqrt(px * px + py * py);
      uint8_t* p = &t->pixels[(size_t(y) * kViewSide + size_t(x)) * 4];
      // The dot product over r is the cosine of the angle to the heading, so a larger value means
      // closer to the axis. r > 0 guards the division. Opacity falls from 0.55 at the marker to
      // 0.22 at the rim.
      if (r < length && r > 0 && (px * dx + py * dy) / r >= halfCos)
        Over(p, 1, 0.55f, 0.1f, 0.55f * (1 - 0.6f * r / length));
      if (r < dot) Over(p, 1, 1, 1, 1);
      // Drawn after the white disc, leaving a white ring between radii of about 8 and 11 pixels.
      if (r < dot * 0.7f) Over(p, 0.9f, 0.35f, 0.05f, 1);
    }
  drawn_ = t;
  for (PlanView* view : {&planCorner, &planFull, &planWorld})
    if (view->imgView) view->imgView->texture = drawn_;
}

void VirtualTourPlan::PlaceRooms(PlanView& view, const TourPlanSheet& sheet) {
  const int32_t current = virtualTourManager->targetNoRoom;
  for (size_t k = 0; k < view.listBtnRoom.size(); ++k) {
    Button* button = view.listBtnRoom[k].get();
    if (!button) continue;
    // The current room has no button, as the marker stands there; buttons beyond the sheet's rooms
    // are hidden too.
    bool placed = k < sheet.listPlanRoom.size() && int32_t(k) != current;
    Object& object = button->GetObject();
    if (object.Active() != placed) object.SetActive(placed);
    if (!placed) continue;
    bool reachable = CanWalkTo(int32_t(k));
    if (auto* rect = object.GetPanelRect()) {
      // Both anchors on one point with no offset pin the button to its place at any picture size.
      rect->anchorMin = rect->anchorMax = sheet.listPlanRoom[k].planCentre;
      rect->offset = {};
    }
    if (auto* image = object.GetComponent<Image>()) image->color = reachable ? kReachable : kUnreachable;
    Transform& t = object.GetTransform();
    if (t.ChildCount() > 0)
      if (auto* label = t.GetChild(0).GetObject().GetComponent<Text>()) label->text = reachable ? kGoHere : kNoWay;
  }
}

// The tour index must be valid, since at() throws otherwise; a bad room index just yields false.
bool VirtualTourPlan::CanWalkTo(int32_t noRoom) const {
  const VirtualTourManager& m = *virtualTourManager;
  const auto& rooms = m.listVirtualTour.at(size_t(m.targetNoVirtual)).listRoom;
  if (m.targetNoRoom < 0 || size_t(m.targetNoRoom) >= rooms.size()) return false;
  const auto& moves = rooms[size_t(m.targetNoRoom)].moveRoom;
  return std::any_of(moves.begin(), moves.end(), [&](const auto& move) { return move.noRoom == noRoom; });
}

// Null when the room has no button on the world plan or the button has no second child.
Object* VirtualTourPlan::WorldRoomProgress(int32_t noRoom) const {
  if (noRoom < 0 || size_t(noRoom) >= planWorld.listBtnRoom.size() || !planWorld.listBtnRoom[size_t(noRoom)]) return nullptr;
  Transform& t = planWorld.listBtnRoom[size_t(noRoom)]->GetTransform();
  return t.ChildCount() > 1 ? &t.GetChild(1).GetObject() : nullptr;
}

void VirtualTourPlan::ButtonOpenPlan() {
  if (!CurrentSheet()) return;
  // Clears a notice left from an earlier refused tap.
  if (txtPlanNotice) txtPlanNotice->GetObject().SetActive(false);
  SetShown(planFull.objPlan, true);
  SetShown(planCorner.objPlan, false);
}

void VirtualTourPlan::ButtonClosePlan() {
  SetShown(planFull.objPlan, false);
  // Brings the corner plan back at once if the mode and tour list allow it.
  Show(CurrentSheet());
}

void VirtualTourPlan::ButtonPlanRoom(int32_t noRoom) {
  if (!CurrentSheet() || noRoom == virtualTourManager->targetNoRoom) return;
  // Unreachable rooms keep their buttons, so a tap on one is answered with the notice while the
  // plan stays open.
  if (!CanWalkTo(noRoom)) {
    if (txtPlanNotice) {
      txtPlanNotice->text = kNoWayNotice;
      txtPlanNotice->GetObject().SetActive(true);
    }
    return;
  }
  if (txtPlanNotice) txtPlanNotice->GetObject().SetActive(false);
  SetShown(planFull.objPlan, false);
  // The views are not touched here; OnFrame refreshes them once the manager's targetNoRoom differs
  // from the drawn room.
  virtualTourManager->ButtonMovingRoom(noRoom);
}

}  // namespace orv

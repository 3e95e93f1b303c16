#include <algorithm>
#include <cmath>

#include "engine/ui/ui_scroll.h"

#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_rect.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace orv {
namespace {

constexpr float kOvershootResistance = 0.5f;  // past an end the content follows half the finger
constexpr float kRestingSpeed = 1;            // canvas units per second below which motion stops

float& AxisOf(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// The scroll view that a press at the point would drag: the nearest above the front element.
ScrollView* ScrollViewUnder(Scene& scene, Vec2 point) {
  auto hits = ElementsUnder(scene, point);
  if (hits.empty()) return nullptr;
  for (Transform* t = &hits.front()->GetTransform(); t; t = t->Parent())
    if (auto* view = t->GetObject().GetComponent<ScrollView>()) return view;
  return nullptr;
}

}  // namespace

ScrollView* ScrollViewAt(Scene& scene, Vec2 point) { return ScrollViewUnder(scene, point); }

// The content's top left sits at the viewport's top left at position 0; x grows to the right as
// the content moves left, y grows as it moves up.
Vec2 ScrollView::Position() const {
  if (!content) return {};
  return {horizontal ? -content->offset.x : 0.f, vertical ? content->offset.y : 0.f};
}

Vec2 ScrollView::Range() const {
  auto* viewport = GetObject().GetPanelRect();
  if (!content || !viewport) return {};
  Vec2 view = viewport->Size();
  Vec2 full = content->Size();
  return {horizontal ? std::max(0.f, full.x - view.x) : 0.f, vertical ? std::max(0.f, full.y - view.y) : 0.f};
}

namespace {

// Along an axis it does not scroll the content keeps its authored anchors (a vertical list may
// stretch across its viewport).
void Place(const ScrollView& view, PanelRect& content, Vec2 position) {
  if (view.horizontal) {
    content.anchorMin.x = content.anchorMax.x = content.pivot.x = 0;
    content.offset.x = -position.x;
  }
  if (view.vertical) {
    content.anchorMin.y = content.anchorMax.y = content.pivot.y = 1;
    content.offset.y = position.y;
  }
}

}  // namespace

void ScrollView::ScrollTo(Vec2 position) {
  if (!content) return;
  Vec2 range = Range();
  Place(*this, *content, {std::clamp(position.x, 0.f, range.x), std::clamp(position.y, 0.f, range.y)});
  velocity_ = {};
}

void ScrollView::Wheel(float steps) {
  ScrollTo(Position() - Vec2{0, steps * wheelStep});
}

Vec2 ScrollView::UnitsPerPixel() const {
  auto* viewport = GetObject().GetPanelRect();
  if (!viewport) return {1, 1};
  Rect r = viewport->ScreenRect();
  Vec2 size = viewport->Size();
  return {r.width > 0 ? size.x / r.width : 1, r.height > 0 ? size.y / r.height : 1};
}

void ScrollView::OnFrame() {
  if (!content) return;
  Drag();
  if (!dragging_) Settle(DeltaTime());
}

// The first finger, when it went down on this view's part of the screen.
void ScrollView::Drag() {
  bool touching = TouchCount() > 0;
  Touch touch = touching ? GetTouch(0) : Touch{};
  if (!tracking_) {
    if (!touching || touch.phase != TouchPhase::Began) return;
    if (ScrollViewUnder(GetObject().GetScene(), touch.position) != this) return;
    tracking_ = true;
    dragging_ = false;
    touchId_ = touch.id;
    pressAt_ = touch.position;
    return;
  }
  if (!touching || touch.id != touchId_) {
    tracking_ = dragging_ = false;
    return;
  }
  Vec2 moved = touch.position - pressAt_;
  float along = (horizontal ? std::abs(moved.x) : 0.f) + (vertical ? std::abs(moved.y) : 0.f);
  if (!dragging_ && along > dragThreshold) {
    dragging_ = true;
    velocity_ = {};
    CancelPress(GetObject().GetScene(), touch.position);  // the finger scrolls; the button under it is not pressed
  }
  if (dragging_) {
    Vec2 units = UnitsPerPixel();
    Vec2 step{horizontal ? -touch.deltaPosition.x * units.x : 0.f, vertical ? touch.deltaPosition.y * units.y : 0.f};
    Vec2 position = Position();
    Vec2 range = Range();
    for (int axis = 0; axis < 2; ++axis) {
      float& p = AxisOf(position, axis);
      float d = AxisOf(step, axis);
      bool beyond = p < 0 || p > AxisOf(range, axis);
      p += beyond ? d * kOvershootResistance : d;
    }
    Place(*this, *content, position);
    float dt = DeltaTime();
    if (dt > 0) velocity_ = velocity_ * 0.5f + step * (0.5f / dt);
  }
  if (touch.phase == TouchPhase::Ended) {
    tracking_ = dragging_ = false;
    if (!inertia) velocity_ = {};
  }
}

// Coasting within the range, springing back from outside it.
void ScrollView::Settle(float dt) {
  if (dt <= 0) return;
  Vec2 position = Position();
  Vec2 range = Range();
  bool moving = false;
  for (int axis = 0; axis < 2; ++axis) {
    float& p = AxisOf(position, axis);
    float& v = AxisOf(velocity_, axis);
    float end = std::clamp(p, 0.f, AxisOf(range, axis));
    if (p != end) {
      // Closes most of the gap within elasticSeconds, and snaps when the rest is under a unit.
      float keep = std::exp(-dt * 3 / std::max(elasticSeconds, 1e-3f));
      p = end + (p - end) * keep;
      if (std::abs(p - end) < 0.5f) p = end;
      v = 0;
      moving = true;
    } else if (std::abs(v) >= kRestingSpeed) {
      p += v * dt;
      v *= std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
      moving = true;
    } else {
      v = 0;
    }
  }
  if (moving) Place(*this, *content, position);
}

}  // namespace orv

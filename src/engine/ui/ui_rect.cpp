// Panel rectangles and canvas scaling. Rotation is not part of the rectangle maths: a rectangle
// is placed by anchors, pivot, position, size and the x and y of its local scale.
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/builtin_parts.h"
#include "engine/core/runtime.h"

namespace orv {
namespace {

Vec2 ScreenPixels() { return Runtime::Current().ScreenSize(); }

const Canvas* ScreenCanvasRootOf(const PanelRect& rect) {
  if (RectParent(rect)) return nullptr;
  auto* canvas = rect.GetObject().GetComponent<Canvas>();
  return canvas && !canvas->worldSpace ? canvas : nullptr;
}

float& AxisOf(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float AxisOf(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Zero at the top of a chain: a world canvas root or a loose rectangle is placed by its own
// position and size alone.
Vec2 ParentSize(const PanelRect& rect) {
  PanelRect* parent = RectParent(rect);
  return parent ? parent->Size() : Vec2{};
}

// Where the pivot lands on screen, and how many pixels one local unit spans. Outside screen
// canvases the root canvas's units (from its pivot) stand in for pixels.
struct Placement {
  Vec2 pivot;
  Vec2 scale;
};

Placement PlacementOf(const PanelRect& rect) {
  PanelRect* parent = RectParent(rect);
  if (!parent) {
    if (const Canvas* canvas = ScreenCanvasRootOf(rect)) {
      Vec2 screen = ScreenPixels();
      float s = canvas->ScaleFactor();
      return {{rect.pivot.x * screen.x, rect.pivot.y * screen.y}, {s, s}};
    }
    return {{0, 0}, {1, 1}};
  }
  Placement above = PlacementOf(*parent);
  Vec2 local = PivotInParent(rect);
  Vec3 scale = rect.LocalScale();
  return {{above.pivot.x + local.x * above.scale.x, above.pivot.y + local.y * above.scale.y},
          {above.scale.x * scale.x, above.scale.y * scale.y}};
}

// The rectangle in its parent's units, relative to the parent's pivot, for a parent of that size.
Rect RectWithin(const PanelRect& rect, Vec2 parentSize, Vec2 parentPivot) {
  Rect r;
  for (int axis = 0; axis < 2; ++axis) {
    float span = AxisOf(parentSize, axis);
    float lo = (AxisOf(rect.anchorMin, axis) - AxisOf(parentPivot, axis)) * span;
    float hi = (AxisOf(rect.anchorMax, axis) - AxisOf(parentPivot, axis)) * span;
    float length = hi - lo + AxisOf(rect.size, axis);
    float pivotAt = lo + (hi - lo) * AxisOf(rect.pivot, axis) + AxisOf(rect.offset, axis);
    (axis == 0 ? r.x : r.y) = pivotAt - AxisOf(rect.pivot, axis) * length;
    (axis == 0 ? r.width : r.height) = length;
  }
  return r;
}

}  // namespace

PanelRect* RectParent(const PanelRect& rect) {
  Transform* parent = rect.Parent();
  return parent ? parent->GetObject().GetPanelRect() : nullptr;
}

Canvas* RootCanvasOf(const PanelRect& rect) {
  const PanelRect* top = &rect;
  while (PanelRect* up = RectParent(*top)) top = up;
  return top->GetObject().GetComponent<Canvas>();
}

bool OnScreenCanvas(const PanelRect& rect) {
  const Canvas* canvas = RootCanvasOf(rect);
  return canvas && !canvas->worldSpace;
}

Vec2 PivotInParent(const PanelRect& rect) {
  Rect r = rect.LocalRect();
  return {r.x + rect.pivot.x * r.width, r.y + rect.pivot.y * r.height};
}

std::unique_ptr<Transform> MakePanelRect(PanelRect*& rect) {
  auto panel = std::make_unique<PanelRect>();
  rect = panel.get();
  return panel;
}

bool PlacedInParent(const PanelRect& rect, Vec2& pivot) {
  if (!RectParent(rect)) return false;
  pivot = PivotInParent(rect);
  return true;
}

Vec2 SyncTransformWithin(PanelRect& rect, const PanelRect* parent, Vec2 parentSize) {
  if (!parent) {
    SyncTransform(rect);
    return rect.Size();
  }
  Rect r = RectWithin(rect, parentSize, parent->pivot);
  Vec3 position = rect.LocalPosition();
  rect.SetLocalPosition({r.x + rect.pivot.x * r.width, r.y + rect.pivot.y * r.height, position.z});
  return r.Size();
}

void SyncTransform(PanelRect& rect) {
  Vec3 position = rect.LocalPosition();
  if (const Canvas* canvas = ScreenCanvasRootOf(rect)) {
    Vec2 screen = ScreenPixels();
    float s = canvas->ScaleFactor();
    rect.SetLocalPosition({rect.pivot.x * screen.x, rect.pivot.y * screen.y, position.z});
    rect.SetLocalScale({s, s, s});
    return;
  }
  if (!RectParent(rect)) return;  // world canvas roots keep their authored place in the world
  Vec2 pivot = PivotInParent(rect);
  rect.SetLocalPosition({pivot.x, pivot.y, position.z});
}

// A screen canvas root covers the screen: its rectangle starts at the screen's bottom left.
Rect PanelRect::LocalRect() const {
  if (const Canvas* canvas = ScreenCanvasRootOf(*this)) {
    Vec2 screen = ScreenPixels();
    float s = canvas->ScaleFactor();
    return {0, 0, screen.x / s, screen.y / s};
  }
  PanelRect* parent = RectParent(*this);
  return RectWithin(*this, ParentSize(*this), parent ? parent->pivot : Vec2{});
}

void PanelRect::SetSize(int axis, float length) {
  assert((axis == 0 || axis == 1) && "axis is 0 (width) or 1 (height)");
  float stretch = AxisOf(anchorMax, axis) - AxisOf(anchorMin, axis);
  AxisOf(size, axis) = length - AxisOf(ParentSize(*this), axis) * stretch;
}

void PanelRect::SetSize(Vec2 wanted) {
  SetSize(0, wanted.x);
  SetSize(1, wanted.y);
}

// Screen pixels on a screen canvas. On a world canvas, and for rectangles outside any canvas,
// the same rectangle in the root's units, measured from the root's pivot.
Rect PanelRect::ScreenRect() const {
  Placement p = PlacementOf(*this);
  Vec2 size = Size();
  float w = size.x * p.scale.x;
  float h = size.y * p.scale.y;
  float x = p.pivot.x - pivot.x * w;
  float y = p.pivot.y - pivot.y * h;
  return {std::min(x, x + w), std::min(y, y + h), std::abs(w), std::abs(h)};
}

Rect Rect::Intersect(const Rect& o) const {
  float left = std::max(x, o.x), bottom = std::max(y, o.y);
  float right = std::min(x + width, o.x + o.width), top = std::min(y + height, o.y + o.height);
  return {left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom)};
}

void Canvas::CountLayout(bool placedAnew, uint64_t treeRevision) {
  if (placedAnew || treeRevision != treeRevision_) ++changes_;
  treeRevision_ = treeRevision;
}

float Canvas::ScaleFactor() const {
  if (worldSpace) return 1;
  Vec2 screen = ScreenPixels();
  if (designSize.x <= 0 || designSize.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // Blending in log space makes matchHeight 0.5 treat a doubled width and a halved height alike.
  float logWidth = std::log2(screen.x / designSize.x);
  float logHeight = std::log2(screen.y / designSize.y);
  float m = std::clamp(matchHeight, 0.f, 1.f);
  return std::exp2(logWidth + (logHeight - logWidth) * m);
}

}  // namespace orv

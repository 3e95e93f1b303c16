// Grid layout, aspect keeper and the per-frame layout pass.
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_rect.h"

namespace orv {
namespace {

// Fractions of the free space left of and above the block of cells.
Vec2 AlignmentOf(TextAlign align) {
  int index = static_cast<int>(align);
  return {float(index % 3) * 0.5f, float(index / 3) * 0.5f};
}

// The children a grid places: its active rectangles.
template <class Visit> void ForEachLaidOutChild(const Transform& parent, Visit visit) {
  for (int i = 0; i < parent.ChildCount(); ++i) {
    Object& child = parent.GetChild(i).GetObject();
    if (PanelRect* rect = child.GetPanelRect(); rect && child.Active()) visit(*rect);
  }
}

}  // namespace

// Flexible: as many cells as fit between the side paddings, at least one. The small tolerance
// keeps an exact fit from losing a column to rounding.
int GridLayout::ColumnCount() const {
  if (columns > 0) return columns;
  auto* rect = GetObject().GetPanelRect();
  float width = rect ? rect->Size().x : 0;
  float step = cellSize.x + spacing.x;
  if (step <= 0) return 1;
  return std::max(1, int(std::floor((width - paddingLeft - paddingRight + spacing.x + 0.001f) / step)));
}

// Each placed child is anchored at the grid's upper left and sized to one cell; its pivot stays.
void GridLayout::Apply() {
  auto* rect = GetObject().GetPanelRect();
  if (!rect) return;
  int count = 0;
  ForEachLaidOutChild(*rect, [&count](PanelRect&) { ++count; });
  if (count == 0) return;
  int columns = ColumnCount();
  int usedColumns = std::min(columns, count);
  int rows = (count + columns - 1) / columns;
  Vec2 block{usedColumns * cellSize.x + (usedColumns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
  if (fitHeight) rect->SetSize(1, paddingTop + block.y + paddingBottom);
  Vec2 size = rect->Size();
  Vec2 align = AlignmentOf(childAlignment);
  float left = paddingLeft + (size.x - paddingLeft - paddingRight - block.x) * align.x;
  float top = paddingTop + (size.y - paddingTop - paddingBottom - block.y) * align.y;
  int i = 0;
  ForEachLaidOutChild(*rect, [&](PanelRect& child) {
    float x = left + float(i % columns) * (cellSize.x + spacing.x);
    float y = top + float(i / columns) * (cellSize.y + spacing.y);
    child.anchorMin = {0, 1};
    child.anchorMax = {0, 1};
    child.size = cellSize;
    child.offset = {x + cellSize.x * child.pivot.x, -y - cellSize.y * (1 - child.pivot.y)};
    ++i;
  });
}

// Fit and envelope stretch the rectangle over its parent, then shrink or grow one axis.
void AspectKeeper::Apply() {
  auto* rect = GetObject().GetPanelRect();
  if (!rect || aspectRatio <= 0) return;
  switch (aspectMode) {
    case AspectMode::None:
      return;
    case AspectMode::WidthControlsHeight:
      rect->SetSize(1, rect->Size().x / aspectRatio);
      return;
    case AspectMode::HeightControlsWidth:
      rect->SetSize(0, rect->Size().y * aspectRatio);
      return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      PanelRect* parent = RectParent(*rect);
      if (!parent) return;
      Vec2 area = parent->Size();
      bool heightLimits = area.y * aspectRatio < area.x;
      if (aspectMode == AspectMode::EnvelopeParent) heightLimits = !heightLimits;
      Vec2 size = heightLimits ? Vec2{area.y * aspectRatio, area.y} : Vec2{area.x, area.x / aspectRatio};
      rect->anchorMin = {0, 0};
      rect->anchorMax = {1, 1};
      rect->offset = {0, 0};
      rect->size = size - area;
      return;
    }
  }
}

void ScaleToFit::Apply(Vec2 parentSize) {
  auto* rect = GetObject().GetPanelRect();
  if (!rect || designSize.x <= 0 || designSize.y <= 0) return;
  float s = std::min({1.f, parentSize.x / designSize.x, parentSize.y / designSize.y});
  if (s <= 0) return;
  rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
  rect->offset = {0, 0};
  rect->size = {parentSize.x / s, parentSize.y / s};
  Vec3 scale = rect->LocalScale();
  if (scale.x != s || scale.y != s) rect->SetLocalScale({s, s, scale.z});
}

namespace {

// The components that drive a rectangle's layout, found in one look over its components.
struct Drivers {
  AspectKeeper* fitter = nullptr;
  ScaleToFit* scaler = nullptr;
  GridLayout* grid = nullptr;
  ScrollView* view = nullptr;
  Canvas* canvas = nullptr;
};

Drivers DriversOf(Object& object) {
  Drivers d;
  for (auto& c : object.Components()) {
    std::string_view type = c->TypeName();
    if (type == AspectKeeper::kTypeName)
      d.fitter = static_cast<AspectKeeper*>(c.get());
    else if (type == ScaleToFit::kTypeName)
      d.scaler = static_cast<ScaleToFit*>(c.get());
    else if (type == GridLayout::kTypeName)
      d.grid = static_cast<GridLayout*>(c.get());
    else if (type == ScrollView::kTypeName)
      d.view = static_cast<ScrollView*>(c.get());
    else if (type == Canvas::kTypeName)
      d.canvas = static_cast<Canvas*>(c.get());
  }
  return d;
}

// The rectangle a placed child covers in its parent's units, from the parent's pivot.
Rect CoveredInParent(const PanelRect& rect, Vec2 size) {
  Vec3 at = rect.LocalPosition();
  Vec3 scale = rect.LocalScale();
  float w = size.x * scale.x, h = size.y * scale.y;
  return {at.x - rect.pivot.x * w, at.y - rect.pivot.y * h, w, h};
}

// The viewport in the units of its placed content, from the content's pivot.
Rect ViewportInContent(const PanelRect& viewport, Vec2 viewportSize, const PanelRect& content) {
  Vec3 at = content.LocalPosition();
  Vec3 scale = content.LocalScale();
  float sx = scale.x != 0 ? scale.x : 1, sy = scale.y != 0 ? scale.y : 1;
  return {(-viewport.pivot.x * viewportSize.x - at.x) / sx, (-viewport.pivot.y * viewportSize.y - at.y) / sy,
          viewportSize.x / sx, viewportSize.y / sy};
}

bool Meets(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// Parents before children; what is hidden keeps its place until it shows again. Each
// rectangle is placed in the size its parent was just given, so no rectangle looks up the chain
// above it. The content of a scroll view hands its children the part of it that the viewport
// shows (`shown`): a child wholly outside it is placed, and its subtree waits until it scrolls
// into view. `changed` tells the canvas above that something was placed anew.
void Lay(Object& object, const PanelRect* parent, Vec2 parentSize, const Rect* shown, bool isContent, bool& changed) {
  if (!object.ActiveInTree()) return;
  PanelRect* rect = object.GetPanelRect();
  Transform& t = object.GetTransform();
  if (!rect) {
    for (int i = 0; i < t.ChildCount(); ++i) Lay(t.GetChild(i).GetObject(), nullptr, {}, nullptr, false, changed);
    return;
  }
  Drivers d = DriversOf(object);
  bool canvasChanged = false;
  bool& report = d.canvas ? canvasChanged : changed;  // a canvas counts its own subtree
  // Own size first, so the grid places its cells in the fitted rectangle.
  if (d.fitter) d.fitter->Apply();
  if (d.scaler) d.scaler->Apply(parentSize);
  if (d.grid) d.grid->Apply();
  Vec2 size = SyncTransformWithin(*rect, parent, parentSize);
  Vec3 at = rect->LocalPosition();
  if (at != rect->laidOutAt || size != rect->laidOutSize) {
    rect->laidOutAt = at;
    rect->laidOutSize = size;
    report = true;
  }
  if (shown && !Meets(CoveredInParent(*rect, size), *shown)) return;

  Rect childrenShown;
  if (isContent && parent) childrenShown = ViewportInContent(*parent, parentSize, *rect);
  const PanelRect* content = d.view ? d.view->content.get() : nullptr;
  for (int i = 0; i < t.ChildCount(); ++i) {
    Object& child = t.GetChild(i).GetObject();
    Lay(child, rect, size, isContent ? &childrenShown : nullptr, content && &child == &content->GetObject(), report);
  }
  if (d.canvas) d.canvas->CountLayout(canvasChanged, object.GetScene().TreeRevision());
}

}  // namespace

void LayoutUI(Scene& scene) {
  bool changed = false;
  for (Object* root : scene.RootObjects()) Lay(*root, nullptr, {}, nullptr, false, changed);
}

}  // namespace orv

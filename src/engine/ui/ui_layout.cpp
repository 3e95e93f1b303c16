// Grid layout, aspect-ratio fitter and the per-frame layout pass.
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

std::vector<PanelRect*> LaidOutChildren(const Transform& parent) {
  std::vector<PanelRect*> children;
  for (int i = 0; i < parent.ChildCount(); ++i) {
    Transform& child = parent.GetChild(i);
    auto* rect = dynamic_cast<PanelRect*>(&child);
    if (rect && child.GetObject().Active()) children.push_back(rect);
  }
  return children;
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
  std::vector<PanelRect*> children = LaidOutChildren(*rect);
  if (children.empty()) return;
  int columns = ColumnCount();
  int count = int(children.size());
  int usedColumns = std::min(columns, count);
  int rows = (count + columns - 1) / columns;
  Vec2 block{usedColumns * cellSize.x + (usedColumns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
  if (fitHeight) rect->SetSize(1, paddingTop + block.y + paddingBottom);
  Vec2 size = rect->Size();
  Vec2 align = AlignmentOf(childAlignment);
  float left = paddingLeft + (size.x - paddingLeft - paddingRight - block.x) * align.x;
  float top = paddingTop + (size.y - paddingTop - paddingBottom - block.y) * align.y;
  for (int i = 0; i < count; ++i) {
    PanelRect& child = *children[size_t(i)];
    float x = left + float(i % columns) * (cellSize.x + spacing.x);
    float y = top + float(i / columns) * (cellSize.y + spacing.y);
    child.anchorMin = {0, 1};
    child.anchorMax = {0, 1};
    child.size = cellSize;
    child.offset = {x + cellSize.x * child.pivot.x, -y - cellSize.y * (1 - child.pivot.y)};
  }
}

// Fit and envelope stretch the rectangle over its parent, then shrink or grow one axis.
void AspectRatioFitter::Apply() {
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

// Parents before children; what is hidden keeps its place until it shows again.
// Each rectangle is placed in the size its parent was just given, so no rectangle looks up the
// chain above it.
void Lay(Object& object, const PanelRect* parent, Vec2 parentSize) {
  if (!object.ActiveInTree()) return;
  PanelRect* rect = object.GetPanelRect();
  Vec2 size;
  if (rect) {
    // Own size first, so the grid places its cells in the fitted rectangle.
    if (auto* fitter = static_cast<AspectRatioFitter*>(object.GetComponent(AspectRatioFitter::kTypeName))) fitter->Apply();
    if (auto* scaler = static_cast<ScaleToFit*>(object.GetComponent(ScaleToFit::kTypeName))) scaler->Apply(parentSize);
    if (auto* grid = static_cast<GridLayout*>(object.GetComponent(GridLayout::kTypeName))) grid->Apply();
    size = SyncTransformWithin(*rect, parent, parentSize);
  }
  Transform& t = object.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) Lay(t.GetChild(i).GetObject(), rect, size);
}

}  // namespace

void LayoutUI(Scene& scene) {
  for (Object* root : scene.RootObjects()) Lay(*root, nullptr, {});
}

}  // namespace orv

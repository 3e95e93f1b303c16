/*
 * Groups a draw list in one pass: each quad's corners are ordered into a box, the runs are
 * searched from newest to oldest for one it may join, and the choice is kept in runOf_. The
 * overlap test tries a run's overall bounds first and walks its boxes only when those meet.
 */
#include "render/ui_runs.h"

#include <algorithm>

namespace orv {
namespace {


// Boxes that only touch share no pixel, so their order does not matter.
bool Meet(Vec2 aLow, Vec2 aHigh, Vec2 bLow, Vec2 bHigh) {
  return aLow.x < bHigh.x && bLow.x < aHigh.x && aLow.y < bHigh.y && bLow.y < aHigh.y;
}

void Grow(Vec2& low, Vec2& high, Vec2 byLow, Vec2 byHigh) {
  low = {std::min(low.x, byLow.x), std::min(low.y, byLow.y)};
  high = {std::max(high.x, byHigh.x), std::max(high.y, byHigh.y)};
}

}  // namespace

QuadKind KindOf(const UiQuad& quad) {
  return quad.glyph ? QuadKind::kGlyph : quad.texture ? QuadKind::kPicture : QuadKind::kPlain;
}

bool UiRuns::Overlaps(size_t run, const Box& box) const {
  if (!Meet(bounds_[run].low, bounds_[run].high, box.low, box.high)) return false;
  for (const Box& b : boxes_[run])
    if (Meet(b.low, b.high, box.low, box.high)) return true;
  return false;
}

void UiRuns::Group(const std::vector<UiQuad>& quads) {
  runs_.clear();
  bounds_.clear();
  runOf_.resize(quads.size());
  for (size_t i = 0; i < quads.size(); ++i) {
    const UiQuad& quad = quads[i];
    QuadKind kind = KindOf(quad);
    Box box{{std::min(quad.min.x, quad.max.x), std::min(quad.min.y, quad.max.y)},
            {std::max(quad.min.x, quad.max.x), std::max(quad.min.y, quad.max.y)}};
    // The run count stands for "none found" and is also the index a new run will get.
    size_t target = runs_.size();
    for (size_t j = runs_.size(); j-- > 0;) {
      const UiRun& run = runs_[j];
      // Tested before the overlap, since a quad may cover earlier quads of its own run: it is
      // drawn after them anyway.
      if (run.kind == kind && (kind != QuadKind::kPicture || quads[run.firstQuad].texture == quad.texture)) {
        target = j;
        break;
      }
      if (Overlaps(j, box)) break;
    }
    if (target == runs_.size()) {
      runs_.push_back({kind, i, 0});
      bounds_.push_back(box);
      // Entries are cleared but not removed, so their storage is reused by later calls.
      if (boxes_.size() < runs_.size()) boxes_.emplace_back();
      boxes_[target].clear();
    }
    Grow(bounds_[target].low, bounds_[target].high, box.low, box.high);
    // Consecutive quads on one line (the glyphs of a line of text) share a box.
    std::vector<Box>& boxes = boxes_[target];
    // A merged box also covers the gaps between its quads; that can only split off extra runs, not
    // change the order of overlapping quads.
    if (i > 0 && runOf_[i - 1] == target && !boxes.empty() && box.low.y < boxes.back().high.y &&
        boxes.back().low.y < box.high.y)
      Grow(boxes.back().low, boxes.back().high, box.low, box.high);
    else
      boxes.push_back(box);
    ++runs_[target].quads;
    runOf_[i] = uint32_t(target);
  }
}

}  // namespace orv

// An interface's quads grouped into runs that each draw with one call. A quad joins the latest run
// of its kind and texture unless a run after that one overlaps it: wherever quads overlap they keep
// their order, and the many that do not (most of a screen) share a few long runs. Every run is one
// draw call with its own shader state, which on the software rasteriser costs more than drawing
// the pixels of a small quad.
#pragma once

#include <cstdint>
#include <vector>

#include "render/ui_draw_list.h"

namespace orv {

enum class QuadKind { kPlain, kGlyph, kPicture };
QuadKind KindOf(const UiQuad& quad);

struct UiRun {
  QuadKind kind;
  size_t firstQuad;  // its first quad in the draw list, for the run's texture
  size_t quads = 0;
};

class UiRuns {
 public:
  // Runs in drawing order; a run's quads keep the list's order.
  void Group(const std::vector<UiQuad>& quads);
  const std::vector<UiRun>& Runs() const { return runs_; }
  uint32_t RunOf(size_t quad) const { return runOf_[quad]; }

 private:
  struct Box {
    Vec2 low, high;
  };
  bool Overlaps(size_t run, const Box& box) const;

  std::vector<UiRun> runs_;
  std::vector<uint32_t> runOf_;
  std::vector<Box> bounds_;              // per run
  std::vector<std::vector<Box>> boxes_;  // per run: its quads, those of a line of text in one box
};

}  // namespace orv

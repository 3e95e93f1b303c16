// What the interface looks like this frame, as quads per canvas: rectangles in their colour,
// sprites and texture images with their textures, text glyphs from the atlas, panel-group alpha
// multiplied down the tree, horizontal and vertical image fill, rectangular masks and scroll
// views clipping their subtrees (quads cut on the CPU, so batching is unaffected), scroll
// indicators and the caret of the field being edited. Built on the CPU from the scene;
// the GL drawing is ui_renderer's. Masks, nine-slice sprites, rotated rectangles and radial
// fill are not here (a radially filled image is drawn whole).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "render/glyph_atlas.h"

namespace orv {

struct UiQuad {
  Vec2 min, max;      // in the canvas's space: screen pixels, or a world canvas's own units
  Vec2 uvMin, uvMax;  // at `min` (bottom left) and `max`; uv (0, 0) is a texture's top left
  Color color;        // straight alpha, panel groups applied
  std::shared_ptr<Texture> texture;  // none: plain colour
  bool glyph = false;                // coverage from the glyph atlas instead of a texture
};

struct UiCanvasDraw {
  const Canvas* canvas = nullptr;
  Mat4 model;  // world canvases: canvas units to the world
  std::vector<UiQuad> quads;
};

struct UiDrawList {
  std::vector<UiCanvasDraw> screen;  // in drawing order: by sort order, then tree order
  std::vector<UiCanvasDraw> behind;  // screen canvases under the 3D view, in the same order
  std::vector<UiCanvasDraw> world;   // in tree order
};

// Every active canvas of the scene, each element after its parent and later siblings after
// earlier ones, so later ones are drawn on top.
UiDrawList BuildUiDrawList(Scene& scene, GlyphAtlas& atlas);

}  // namespace orv

#include "render/ui_draw_list.h"

#include <algorithm>

#include "engine/ui/ui_rect.h"
#include "render/text_layout.h"

namespace orv {
namespace {

// Raster size of world-canvas text, whose pixel size on screen is not known here.
constexpr float kWorldTextRaster = 64;

struct Walk {
  GlyphAtlas& atlas;
  bool world;
  std::vector<UiQuad>& quads;
};

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

void AddImage(const Image& image, const Rect& r, float alpha, std::vector<UiQuad>& quads) {
  UiQuad q{{r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 1}, {1, 0}, WithAlpha(image.color, alpha),
           image.sprite ? image.sprite->texture : nullptr};
  float fill = std::clamp(image.fillAmount, 0.f, 1.f);
  if (image.fillMethod == FillMethod::Horizontal) {
    q.max.x = q.min.x + r.width * fill;
    q.uvMax.x = fill;
  } else if (image.fillMethod == FillMethod::Vertical) {
    q.max.y = q.min.y + r.height * fill;
    q.uvMax.y = 1 - fill;
  }
  if (q.max.x > q.min.x && q.max.y > q.min.y) quads.push_back(std::move(q));
}

void AddText(const Text& text, const Rect& r, float unitScale, float alpha, Walk& walk) {
  float size = float(text.fontSize) * unitScale;
  float pixelsPerUnit = walk.world ? kWorldTextRaster / std::max(size, 1e-3f) : 1.f;
  Color color = WithAlpha(text.color, alpha);
  for (const GlyphQuad& g : LayoutText(walk.atlas, text.text, size, pixelsPerUnit, r, text.alignment))
    walk.quads.push_back({{g.rect.x, g.rect.y}, {g.rect.x + g.rect.width, g.rect.y + g.rect.height}, {g.u0, g.v1},
                          {g.u1, g.v0}, color, nullptr, true});
}

void Collect(Object& object, float parentAlpha, Walk& walk) {
  PanelRect* rect = object.GetPanelRect();
  if (!rect || !object.ActiveInTree()) return;
  float alpha = parentAlpha;
  for (auto& c : object.Components())
    if (auto* group = dynamic_cast<const CanvasGroup*>(c.get())) alpha *= std::clamp(group->alpha, 0.f, 1.f);
  if (alpha <= 0) return;  // a group at alpha 0 hides its whole subtree
  Rect r = rect->ScreenRect();
  Vec2 size = rect->Size();
  float unitScale = size.y != 0 ? r.height / std::abs(size.y) : rect->WorldScale().y;
  for (auto& c : object.Components()) {
    if (auto* image = dynamic_cast<const Image*>(c.get())) {
      AddImage(*image, r, alpha, walk.quads);
    } else if (auto* raw = dynamic_cast<const RawImage*>(c.get())) {
      walk.quads.push_back({{r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 1}, {1, 0},
                            WithAlpha(raw->color, alpha), raw->texture});
    } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
      AddText(*text, r, unitScale, alpha, walk);
    }
  }
  for (int i = 0; i < rect->ChildCount(); ++i) Collect(rect->GetChild(i).GetObject(), alpha, walk);
}

UiDrawList Build(Scene& scene, GlyphAtlas& atlas) {
  UiDrawList list;
  scene.ForEachLiveObject([&](Object& object) {
    PanelRect* rect = object.GetPanelRect();
    if (!rect || RectParent(*rect) || !object.ActiveInTree()) return;
    auto* canvas = object.GetComponent<Canvas>();
    if (!canvas) return;
    UiCanvasDraw draw{canvas, {}, {}};
    Walk walk{atlas, canvas->worldSpace, draw.quads};
    Collect(object, 1, walk);
    if (canvas->worldSpace) {
      Transform& t = object.GetTransform();
      draw.model = Mat4::Trs(t.Position(), t.Rotation(), t.WorldScale());
      list.world.push_back(std::move(draw));
    } else {
      list.screen.push_back(std::move(draw));
    }
  });
  std::stable_sort(list.screen.begin(), list.screen.end(),
                   [](auto& a, auto& b) { return a.canvas->sortOrder < b.canvas->sortOrder; });
  return list;
}

}  // namespace

UiDrawList BuildUiDrawList(Scene& scene, GlyphAtlas& atlas) {
  uint64_t generation = atlas.Generation();
  UiDrawList list = Build(scene, atlas);
  // The atlas filled up and started afresh part-way: glyphs placed before that are stale.
  if (atlas.Generation() != generation) list = Build(scene, atlas);
  return list;
}

}  // namespace orv

/*
 * Turns the scene's active canvases into lists of quads, in the order they are to be painted.
 * Build starts one Walk at each topmost rectangle that carries a canvas, and Collect carries it
 * down the tree, multiplying alpha and narrowing the clip on the way. Each object appends its own
 * quads and cuts them to the masks above before its children add theirs, so position in the vector
 * is drawing order. The finished canvases are sorted into the screen, behind and world lists, and
 * the whole build is repeated when the glyph atlas restarted during it.
 */
#include "render/ui_draw_list.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text_entry.h"
#include "platform/frame.h"
#include "render/text_layout.h"

namespace orv {
namespace {

// Raster size of world-canvas text, whose pixel size on screen is not known here.
constexpr float kWorldTextRaster = 64;

// Also the least thickness of the underline beneath a composition.
constexpr float kCaretWidth = 2;        // canvas units
constexpr double kCaretBlinkSeconds = 0.5;  // on, then off as long

// State of one canvas's traversal. `quads` refers to the vector inside the canvas's draw, so that
// draw may be moved away only once the traversal is over.
struct Walk {
  GlyphAtlas& atlas;
  bool world;
  std::vector<UiQuad>& quads;
  const InputField* focused;  // the field being edited, if any
  // No value means nothing is masked, whereas a rectangle without area hides everything.
  std::optional<Rect> clip;   // the masks above, in the canvas's space
};

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

constexpr float kIndicatorWidth = 6;  // canvas units

// Cut to the clip, with the texture coordinates cut alike; false when nothing is left.
bool ClipQuad(UiQuad& q, const Rect& clip) {
  Vec2 lo{std::max(q.min.x, clip.x), std::max(q.min.y, clip.y)};
  Vec2 hi{std::min(q.max.x, clip.x + clip.width), std::min(q.max.y, clip.y + clip.height)};
  if (hi.x <= lo.x || hi.y <= lo.y) return false;
  // Fraction of the way from a to b. With a quad spanning x 0 to 10, u 0 to 1 and a clip starting
  // at x = 4, the new left edge gets u = 0.4. Both corners' coordinates are worked out before
  // q.min and q.max change, because they are measured against the uncut quad.
  auto along = [](float v, float a, float b) { return b != a ? (v - a) / (b - a) : 0.f; };
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  Vec2 uvLo{lerp(q.uvMin.x, q.uvMax.x, along(lo.x, q.min.x, q.max.x)), lerp(q.uvMin.y, q.uvMax.y, along(lo.y, q.min.y, q.max.y))};
  Vec2 uvHi{lerp(q.uvMin.x, q.uvMax.x, along(hi.x, q.min.x, q.max.x)), lerp(q.uvMin.y, q.uvMax.y, along(hi.y, q.min.y, q.max.y))};
  q.min = lo;
  q.max = hi;
  q.uvMin = uvLo;
  q.uvMax = uvHi;
  return true;
}

// Quads added from `first` on are cut to the walk's clip.
void ClipFrom(size_t first, Walk& walk) {
  if (!walk.clip) return;
  // Compacts in place: survivors slide down over dropped quads, keeping their order, and the
  // leftover tail is cut off.
  size_t kept = first;
  for (size_t i = first; i < walk.quads.size(); ++i)
    if (ClipQuad(walk.quads[i], *walk.clip)) {
      if (kept != i) walk.quads[kept] = std::move(walk.quads[i]);
      ++kept;
    }
  walk.quads.resize(kept);
}

// A thin bar along the viewport's right edge (bottom edge for sideways scrolling), as long as
// the share of the content in view.
void AddIndicator(const ScrollView& view, const Rect& r, float unitScale, float alpha, Walk& walk) {
  Vec2 range = view.Range();
  Vec2 at = view.Position();
  float w = kIndicatorWidth * unitScale;
  if (view.vertical && range.y > 0) {
    // The range is how far the content can scroll, so view plus range is the content's full
    // length: a view 200 high with a scaled range of 300 shows 200 / 500 = 0.4 of it, giving a bar
    // 80 long.
    float share = r.height / (r.height + range.y * unitScale);
    // Very long content would shrink the bar to nothing, so it stays at least twice as long as it
    // is thick.
    float length = std::max(r.height * share, 2 * w);
    float t = std::clamp(at.y / range.y, 0.f, 1.f);
    // Position 0 puts the bar at the top, and the full range puts its lower end on the view's
    // bottom edge.
    float top = r.y + r.height - t * (r.height - length);
    walk.quads.push_back({{r.x + r.width - w, top - length}, {r.x + r.width, top}, {0, 1}, {1, 0},
                          WithAlpha(view.indicatorColor, alpha)});
  }
  if (view.horizontal && range.x > 0) {
    float share = r.width / (r.width + range.x * unitScale);
    float length = std::max(r.width * share, 2 * w);
    float t = std::clamp(at.x / range.x, 0.f, 1.f);
    float left = r.x + t * (r.width - length);
    walk.quads.push_back({{left, r.y}, {left + length, r.y + w}, {0, 1}, {1, 0}, WithAlpha(view.indicatorColor, alpha)});
  }
}


void AddImage(const Image& image, const Rect& r, float alpha, std::vector<UiQuad>& quads) {
  UiQuad q{{r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 1}, {1, 0}, WithAlpha(image.color, alpha),
           image.sprite ? image.sprite->texture : nullptr};
  float fill = std::clamp(image.fillAmount, 0.f, 1.f);
  if (image.fillMethod == FillMethod::Horizontal) {
    q.max.x = q.min.x + r.width * fill;
    q.uvMax.x = fill;
  } else if (image.fillMethod == FillMethod::Vertical) {
    // Filling grows from the bottom, where v is 1, so a fill of 0.25 shows v from 1 up to 0.75,
    // the lowest quarter of the picture, unstretched.
    q.max.y = q.min.y + r.height * fill;
    q.uvMax.y = 1 - fill;
  }
  if (q.max.x > q.min.x && q.max.y > q.min.y && q.color.a > 0) quads.push_back(std::move(q));
}

void AddText(const Text& text, const Rect& r, float unitScale, float alpha, Walk& walk) {
  float size = float(text.fontSize) * unitScale;
  // Makes size times pixelsPerUnit come to the fixed raster size: text 0.5 units high gets 128
  // pixels per unit. The lower bound keeps a zero size from dividing by zero.
  float pixelsPerUnit = walk.world ? kWorldTextRaster / std::max(size, 1e-3f) : 1.f;
  Color color = WithAlpha(text.color, alpha);
  const InputField* field = walk.focused;
  bool editing = field && field->textComponent.get() == &text;
  // The caret is a byte offset, and substr throws when it lies past the end of the text.
  bool composing = editing && !field->composition.empty() && field->caret <= text.text.size();
  // An input method's composition is shown at the caret, underlined, before it is typed.
  std::string composed;
  if (composing)
    composed = text.text.substr(0, field->caret) + field->composition + text.text.substr(field->caret);
  const std::string& shown = composing ? composed : text.text;
  // While composing, the caret stands after the inserted text: offset 3 with a 6-byte composition
  // gives 9.
  size_t caret = editing ? field->caret + (composing ? field->composition.size() : 0) : 0;
  // The selection lies under the glyphs, the caret over them.
  float lineHeight = std::min(r.height, size * 1.2f);
  // Caret, selection and underline share one line box, centred vertically in the rectangle
  // whatever the text's alignment.
  float lineY = r.y + (r.height - lineHeight) / 2;
  auto caretAt = [&](size_t offset) { return CaretX(walk.atlas, shown, offset, size, pixelsPerUnit, r, text.alignment); };
  if (composing) {
    float a = caretAt(field->caret);
    float b = caretAt(caret);
    float h = std::max(kCaretWidth * unitScale, lineHeight * 0.06f);
    walk.quads.push_back({{a, lineY}, {b, lineY + h}, {0, 1}, {1, 0}, color});
  } else if (editing && field->caret != field->selectionAnchor) {
    // The caret may lie on either side of the anchor, depending on which way the selection was
    // made.
    float a = caretAt(std::min(field->caret, field->selectionAnchor));
    float b = caretAt(std::max(field->caret, field->selectionAnchor));
    walk.quads.push_back({{a, lineY}, {b, lineY + lineHeight}, {0, 1}, {1, 0}, WithAlpha({0.55f, 0.7f, 1, 0.6f}, alpha)});
  }
  TextFit fit{text.bestFit, float(text.minSize) * unitScale, float(text.maxSize) * unitScale, text.ellipsis};
  if (color.a > 0)  // fully transparent glyphs are not drawn
    for (const GlyphQuad& g : LayoutText(walk.atlas, shown, size, pixelsPerUnit, r, text.alignment, fit))
      walk.quads.push_back({{g.rect.x, g.rect.y}, {g.rect.x + g.rect.width, g.rect.y + g.rect.height}, {g.u0, g.v1},
                            {g.u1, g.v0}, color, nullptr, true});
  if (editing && std::fmod(RealTime(), 2 * kCaretBlinkSeconds) < kCaretBlinkSeconds) {
    float x = caretAt(caret);
    float w = kCaretWidth * unitScale;
    walk.quads.push_back({{x, lineY}, {x + w, lineY + lineHeight}, {0, 1}, {1, 0}, color});
  }
}

void Collect(Object& object, float parentAlpha, Walk& walk) {
  PanelRect* rect = object.GetPanelRect();
  if (!rect || !object.ActiveInTree()) return;
  float alpha = parentAlpha;
  // Applied before anything is drawn, so a group also fades its own object, and several groups on
  // one object multiply.
  for (auto& c : object.Components())
    if (auto* group = dynamic_cast<const PanelGroup*>(c.get())) alpha *= std::clamp(group->alpha, 0.f, 1.f);
  if (alpha <= 0) return;  // a group at alpha 0 hides its whole subtree
  Rect r = rect->ScreenRect();
  Vec2 size = rect->Size();
  // Converts canvas units to the rectangle's drawn units: a size of 100 drawn 150 high gives 1.5.
  // A rectangle of no height has no such ratio and uses its world scale.
  float unitScale = size.y != 0 ? r.height / std::abs(size.y) : rect->WorldScale().y;
  // Wholly outside the masks above: nothing of its own to draw (its children may still show).
  bool hidden = walk.clip && walk.clip->Intersect(r).width * walk.clip->Intersect(r).height <= 0;
  size_t first = walk.quads.size();
  for (auto& c : object.Components()) {
    if (hidden) break;
    if (auto* image = dynamic_cast<const Image*>(c.get())) {
      AddImage(*image, r, alpha, walk.quads);
    } else if (auto* raw = dynamic_cast<const TextureImage*>(c.get()); raw && raw->color.a * alpha > 0) {
      walk.quads.push_back({{r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 1}, {1, 0},
                            WithAlpha(raw->color, alpha), raw->texture});
    } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
      AddText(*text, r, unitScale, alpha, walk);
    }
  }
  // Must come before the clip is narrowed below: an object's own quads are cut by the masks above
  // it, not by its own mask.
  ClipFrom(first, walk);
  const auto* view = object.GetComponent<ScrollView>();
  std::optional<Rect> above = walk.clip;
  // Nested masks intersect, so a child can never show outside an outer one.
  if (view || object.GetComponent<RectMask>()) walk.clip = walk.clip ? walk.clip->Intersect(r) : r;
  for (int i = 0; i < rect->ChildCount(); ++i) Collect(rect->GetChild(i).GetObject(), alpha, walk);
  // Added after the children so that the bar lies over the content, while the clip still includes
  // the view's own rectangle.
  if (view) {
    size_t bar = walk.quads.size();
    AddIndicator(*view, r, unitScale, alpha, walk);
    ClipFrom(bar, walk);
  }
  // Siblings visited next must not inherit this object's mask.
  walk.clip = above;
}

UiDrawList Build(Scene& scene, GlyphAtlas& atlas) {
  UiDrawList list;
  scene.ForEachLiveObject([&](Object& object) {
    PanelRect* rect = object.GetPanelRect();
    // A rectangle with a parent is reached through Collect from above; starting here as well would
    // draw it twice.
    if (!rect || RectParent(*rect) || !object.ActiveInTree()) return;
    auto* canvas = object.GetComponent<Canvas>();
    if (!canvas) return;
    UiCanvasDraw draw{canvas, {}, {}};
    Walk walk{atlas, canvas->worldSpace, draw.quads, FocusedField(scene), std::nullopt};
    Collect(object, 1, walk);
    if (canvas->worldSpace) {
      Transform& t = object.GetTransform();
      draw.model = Mat4::Trs(t.Position(), t.Rotation(), t.WorldScale());
      list.world.push_back(std::move(draw));
    } else {
      (canvas->behindWorld ? list.behind : list.screen).push_back(std::move(draw));
    }
  });
  // World canvases keep tree order. The sort is stable so that screen canvases with equal
  // sortOrder do too.
  for (auto* canvases : {&list.screen, &list.behind})
    std::stable_sort(canvases->begin(), canvases->end(),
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

/*
 * Adds the `layout check` script command, which reports controls and labels that come too close to
 * the screen's edge or overlap. For each active root canvas that is not in world space, Collect
 * walks the tree and lists what is visible, cut by the masks above it; LayoutFaults then tests the
 * items against the margin and unrelated pairs for overlap. Canvases are checked separately, so an
 * overlap between two of them is not reported.
 */
#include "host/layout_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/runtime.h"
#include "engine/ui/ui_rect.h"
#include "platform/ui.h"

namespace orv {
namespace {

struct Item {
  Object* object;
  Rect shown;
};

bool IsControl(const Object& o) {
  return o.GetComponent<Button>() || o.GetComponent<Toggle>() || o.GetComponent<InputField>();
}

bool IsLabel(const Object& o) {
  auto* text = o.GetComponent<Text>();
  return text && text->color.a > 0 && text->text.find_first_not_of(" \n") != std::string::npos;
}

// Covers the groups on this object alone, where two of 0.5 give 0.25; Collect handles a group at 0
// further up by not visiting its children.
float GroupAlpha(const Object& o) {
  float alpha = 1;
  for (auto& c : o.Components())
    if (auto* group = dynamic_cast<const PanelGroup*>(c.get())) alpha *= group->alpha;
  return alpha;
}

// Drawing order, with the masks above each element; what a group fades out is not seen.
void Collect(Object& object, std::optional<Rect> clip, std::vector<Item>& items) {
  PanelRect* rect = object.GetPanelRect();
  if (!rect || !object.ActiveInTree() || GroupAlpha(object) <= 0) return;
  Rect r = rect->ScreenRect();
  Rect shown = clip ? clip->Intersect(r) : r;
  // An element cut away entirely is not listed, but its children are still visited, as they may
  // reach outside it.
  if ((IsControl(object) || IsLabel(object)) && shown.width > 0 && shown.height > 0) items.push_back({&object, shown});
  // `clip` is a copy, so the mask reaches this object's children and not its siblings. Nested
  // masks narrow each other because `shown` is already cut by the outer one.
  if (object.GetComponent<RectMask>() || object.GetComponent<ScrollView>()) clip = shown;
  for (int i = 0; i < rect->ChildCount(); ++i) Collect(rect->GetChild(i).GetObject(), clip, items);
}

bool Related(const Object& a, const Object& b) {
  return a.GetTransform().IsChildOf(b.GetTransform()) || b.GetTransform().IsChildOf(a.GetTransform());
}

// Labels of one control lie inside it; two of them side by side are its business.
const Object* ControlOf(const Object& o) {
  // Starts at the object itself, so a control is its own answer and a label gets the nearest
  // control above it.
  for (const Transform* t = &o.GetTransform(); t; t = t->Parent())
    if (IsControl(t->GetObject())) return &t->GetObject();
  return nullptr;
}

std::string Describe(const Rect& r) {
  auto n = [](float v) { return std::to_string(int(std::lround(v))); };
  return "(" + n(r.x) + ", " + n(r.y) + ", " + n(r.width) + ", " + n(r.height) + ")";
}

}  // namespace

std::vector<std::string> LayoutFaults(Scene& scene, float margin) {
  Vec2 screen = Runtime::Current().ScreenSize();
  std::vector<std::string> faults;
  scene.ForEachLiveObject([&](Object& root) {
    PanelRect* rect = root.GetPanelRect();
    auto* canvas = root.GetComponent<Canvas>();
    if (!rect || RectParent(*rect) || !canvas || canvas->worldSpace || !root.ActiveInTree()) return;
    std::vector<Item> items;
    Collect(root, std::nullopt, items);
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& a = items[i];
      // An element that fills the screen, to within a pixel, is exempt from the margin. On a
      // screen 1080 pixels wide with margin 8, other items must lie between 8 and 1072.
      bool wholeScreen = a.shown.width >= screen.x - 1 && a.shown.height >= screen.y - 1;
      if (!wholeScreen && (a.shown.x < margin || a.shown.y < margin || a.shown.x + a.shown.width > screen.x - margin ||
                           a.shown.y + a.shown.height > screen.y - margin))
        faults.push_back(a.object->Path() + " " + Describe(a.shown) + " is not " + std::to_string(int(margin)) +
                         " pixels inside the screen");
      for (size_t j = i + 1; j < items.size(); ++j) {
        const Item& b = items[j];
        if (Related(*a.object, *b.object)) continue;
        const Object* control = ControlOf(*a.object);
        // The null test matters: two labels outside any control both give null and must still be
        // compared.
        if (control && control == ControlOf(*b.object)) continue;
        Rect common = a.shown.Intersect(b.shown);
        // Less than one pixel of common width or height is let pass, so touching edges and small
        // rounding differences do not count.
        if (common.width >= 1 && common.height >= 1)
          faults.push_back(a.object->Path() + " " + Describe(a.shown) + " overlaps " + b.object->Path() + " " +
                           Describe(b.shown));
      }
    }
  });
  return faults;
}

void AddLayoutCommands(script::ScriptRunner& runner) {
  runner.AddCommand("layout", "layout check [MARGIN]", [](const std::vector<std::string>& args) -> std::string {
    float margin = 8;
    if (args.empty() || args[0] != "check" || args.size() > 2) return script::ScriptRunner::kWrongUsage;
    if (args.size() == 2) {
      auto [end, ec] = std::from_chars(args[1].data(), args[1].data() + args[1].size(), margin);
      if (ec != std::errc() || end != args[1].data() + args[1].size() || margin < 0)
        return "layout check takes a margin in pixels";
    }
    // Without a scene there is nothing to measure, and the command reports no fault.
    if (!HasCurrentScene()) return {};
    auto faults = LayoutFaults(CurrentScene(), margin);
    if (faults.empty()) return {};
    std::string text = "the layout does not fit its screen:";
    for (const std::string& f : faults) text += "\n  " + f;
    return text;
  });
}

}  // namespace orv

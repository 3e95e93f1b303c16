// The interface toolkit: panel rectangles, canvases, labels, buttons, images, panel groups,
// toggles, input fields, grid layout, aspect keeper, pointer-event triggers and the query
// of interface elements under a screen point. Implemented by the engine; drawing is the
// renderer's.
//
// Coordinates: screen points in pixels with (0, 0) at the bottom left. Canvas units are screen
// pixels divided by the canvas's scale factor.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace orv {

// An authored binding: "Controller.Handler(arguments)".
struct Binding {
  std::string controller;
  std::string handler;
  std::vector<Value> args;
};

// What a control calls: its authored bindings, then the listeners added by code.
class Event {
 public:
  std::vector<Binding> bindings;
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  // A binding without constant arguments to a handler with one parameter gets `dynamicArg`.
  void Invoke(const Value& dynamicArg = {}) const;

  Event() = default;
  Event(const Event& other) : bindings(other.bindings) {}  // listeners belong to the original
  Event& operator=(const Event& other) {
    bindings = other.bindings;
    return *this;
  }
  // A moved event is the same event in a new place (a growing vector of trigger entries).
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

 private:
  std::vector<std::function<void()>> listeners_;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom left
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 Size() const { return {width, height}; }
  // The common part; empty (zero width or height) when they do not meet.
  Rect Intersect(const Rect& o) const;
};

class PanelRect : public Transform {
  ORV_COMPONENT(PanelRect)

 public:
  template <class V> void Reflect(V& v) {
    Transform::Reflect(v);
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("offset", offset);
    v.Field("size", size);
  }
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 offset;
  Vec2 size{100, 100};

  // The rectangle in the parent's canvas units, relative to the parent's pivot.
  Rect LocalRect() const;
  Vec2 Size() const { return LocalRect().Size(); }
  // Sets the size along one axis (0 = width, 1 = height), keeping the other.
  void SetSize(int axis, float length);
  void SetSize(Vec2 wanted);
  // The rectangle in screen pixels.
  Rect ScreenRect() const;

  // Where the layout pass last placed it (pivot point and size in the parent's units); the pass
  // tells its canvas when that moves.
  Vec3 laidOutAt;
  Vec2 laidOutSize;
};

// The root of an interface tree. A screen canvas covers the screen and scales from its
// design size, blending width and height by `matchHeight` (0 = width, 1 = height). A screen
// canvas `behindWorld` lies under the 3D view: drawn before the cameras' meshes and world
// canvases, and hit after them (a full-screen input surface that must not cover what the
// world shows).
class Canvas : public Component {
  ORV_COMPONENT(Canvas)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("worldSpace", worldSpace);
    v.Field("designSize", designSize);
    v.Field("matchHeight", matchHeight);
    v.Field("sortOrder", sortOrder);
    v.Field("camera", camera);
    v.Field("behindWorld", behindWorld);
  }
  bool worldSpace = false;
  Vec2 designSize{1080, 1920};
  float matchHeight = 0;
  int32_t sortOrder = 0;
  Ref<Camera> camera;  // world canvases: the camera that sees them
  bool behindWorld = false;

  float ScaleFactor() const;

  // Counts the layout passes that found something of this canvas changed since the one before:
  // a rectangle placed or sized anew, or objects, components or activity changed in the scene.
  // Texts, colours and pictures are the components' own fields and do not count.
  uint64_t Changes() const { return changes_; }
  // The layout pass's report: whether it placed something anew, and the scene's tree revision.
  void CountLayout(bool placedAnew, uint64_t treeRevision);

 private:
  uint64_t changes_ = 0;
  uint64_t treeRevision_ = 0;
};

class Visual : public Component {
 public:
  static constexpr std::string_view kTypeName = "Visual";
  template <class V> void Reflect(V& v) {
    v.Field("color", color);
    v.Field("hitTarget", hitTarget);
  }
  Color color;
  bool hitTarget = true;
};

ORV_ENUM(TextAlign, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight)

class Text : public Visual {
  ORV_COMPONENT(Text)

 public:
  template <class V> void Reflect(V& v) {
    Visual::Reflect(v);
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("alignment", alignment);
    v.Field("bestFit", bestFit);
    v.Field("minSize", minSize);
    v.Field("maxSize", maxSize);
    v.Field("ellipsis", ellipsis);
  }
  Text() { hitTarget = false; }
  std::string text;
  int32_t fontSize = 32;
  TextAlign alignment = TextAlign::MiddleCenter;
  // Lines wrap between words; a word is broken only when it alone is wider than the line, and no
  // line starts with a closing mark. Best fit draws at the largest size from maxSize down to
  // minSize at which the text fits its rectangle without a broken word (fontSize is then not
  // used). Ellipsis ends the last line that fits in "…" when the text is taller than the
  // rectangle.
  bool bestFit = false;
  int32_t minSize = 10;
  int32_t maxSize = 40;
  bool ellipsis = false;
};

ORV_ENUM(FillMethod, None, Horizontal, Vertical, Radial)

class Image : public Visual {
  ORV_COMPONENT(Image)

 public:
  template <class V> void Reflect(V& v) {
    Visual::Reflect(v);
    v.Field("sprite", sprite);
    v.Field("fillMethod", fillMethod);
    v.Field("fillAmount", fillAmount);
  }
  std::shared_ptr<Sprite> sprite;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
};

class TextureImage : public Visual {
  ORV_COMPONENT(TextureImage)

 public:
  template <class V> void Reflect(V& v) {
    Visual::Reflect(v);
    v.Field("texture", texture);
  }
  std::shared_ptr<Texture> texture;
};

// Fades and gates a subtree: input reaches its controls only while every group above is
// interactable and blocks input.
class PanelGroup : public Component {
  ORV_COMPONENT(PanelGroup)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksInput", blocksInput);
  }
  float alpha = 1;
  bool interactable = true;
  bool blocksInput = true;
};

// Base of the controls: interactable flag, gated by panel groups above.
class Control : public Component {
 public:
  static constexpr std::string_view kTypeName = "Control";
  template <class V> void Reflect(V& v) { v.Field("interactable", interactable); }
  bool interactable = true;
  // Interactable and no panel group above it blocks input.
  bool AcceptsInput() const;
  // User presses taken so far, so that a tap can tell whether it reached this control.
  uint32_t presses = 0;
};

class Button : public Control {
  ORV_COMPONENT(Button)

 public:
  template <class V> void Reflect(V& v) {
    Control::Reflect(v);
    v.Field("onClick", onClick);
  }
  Event onClick;
  // A user press: nothing unless the button accepts input and is active in the tree.
  bool Press();
};

class Toggle;

class ToggleGroup : public Component {
  ORV_COMPONENT(ToggleGroup)

 public:
  template <class V> void Reflect(V& v) { v.Field("allowSwitchOff", allowSwitchOff); }
  bool allowSwitchOff = false;
  // Turns the other toggles of the group off before `on` reports going on.
  void NotifyOn(Toggle& on);
  std::vector<Toggle*> Toggles() const;
};

// onValueChanged gets the new state as its dynamic argument.
class Toggle : public Control {
  ORV_COMPONENT(Toggle)

 public:
  template <class V> void Reflect(V& v) {
    Control::Reflect(v);
    v.Field("isOn", isOn);
    v.Field("group", group);
    v.Field("checkMark", checkMark);
    v.Field("onValueChanged", onValueChanged);
  }
  bool isOn = false;
  Ref<ToggleGroup> group;
  Ref<Visual> checkMark;  // the check mark, shown while on
  Event onValueChanged;

  // Changes the state as a user would: within a group, the others go off first.
  void SetIsOn(bool on);
  // Changes the state without reports.
  void SetOnQuietly(bool on);
  bool Press();
};

ORV_ENUM(InputContent, Standard, Integer, Decimal)

// onValueChanged gets the new text as its dynamic argument; authored bindings usually pass
// the field's index as a constant instead.
class InputField : public Control {
  ORV_COMPONENT(InputField)

 public:
  template <class V> void Reflect(V& v) {
    Control::Reflect(v);
    v.Field("text", text);
    v.Field("contentType", contentType);
    v.Field("characterLimit", characterLimit);
    v.Field("textComponent", textComponent);
    v.Field("onValueChanged", onValueChanged);
  }
  std::string text;
  InputContent contentType = InputContent::Standard;
  int32_t characterLimit = 0;  // 0: no limit
  Ref<Text> textComponent;
  Event onValueChanged;

  // Sets the text as a user types it, then reports the change.
  void Type(std::string value);
  void SetTextWithoutNotify(std::string value);

  // A tap: the field takes the focus (and the keyboard its content needs) when it accepts input.
  bool Press();
  bool IsFocused() const;
  // While focused: the caret and the other end of the selection, byte offsets into `text` at
  // character boundaries; equal when nothing is selected.
  size_t caret = 0;
  size_t selectionAnchor = 0;
  // While focused: what an input method is composing, shown at the caret until it is typed.
  std::string composition;
};

// Places its active children in rows from the upper left, in child order.
class GridLayout : public Component {
  ORV_COMPONENT(GridLayout)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("paddingLeft", paddingLeft);
    v.Field("paddingRight", paddingRight);
    v.Field("paddingTop", paddingTop);
    v.Field("paddingBottom", paddingBottom);
    v.Field("cellSize", cellSize);
    v.Field("spacing", spacing);
    v.Field("columns", columns);
    v.Field("childAlignment", childAlignment);
    v.Field("fitHeight", fitHeight);
  }
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  Vec2 cellSize{100, 100};
  Vec2 spacing;
  int32_t columns = 0;  // 0: as many as fit
  TextAlign childAlignment = TextAlign::UpperLeft;
  bool fitHeight = false;  // the grid's own height follows its rows (the content of a scroll view)

  int ColumnCount() const;  // the columns it lays out now
  void Apply();             // positions the children; the engine also does this every frame
};

// Clips the drawing of its subtree to its own rectangle, and hit tests with it: what lies
// outside cannot be tapped. Masks inside masks clip to the part they share.
class RectMask : public Component {
  ORV_COMPONENT(RectMask)
};

// A viewport over a larger content rectangle, one of its children (anchored and pivoted at the
// top left): a finger drags the content with inertia and springs back past either end, the mouse
// wheel scrolls it, and a thin indicator shows where the view is. A drag that starts on a button
// inside scrolls instead of pressing it once it moves further than `dragThreshold` pixels. The
// viewport clips like a RectMask.
class ScrollView : public Component {
  ORV_COMPONENT(ScrollView)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("content", content);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
    v.Field("inertia", inertia);
    v.Field("decelerationRate", decelerationRate);
    v.Field("elasticSeconds", elasticSeconds);
    v.Field("wheelStep", wheelStep);
    v.Field("dragThreshold", dragThreshold);
    v.Field("indicatorColor", indicatorColor);
  }
  Ref<PanelRect> content;
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // the share of the speed left after one second
  float elasticSeconds = 0.1f;      // about how long the content takes to spring back
  float wheelStep = 60;             // canvas units per wheel step
  float dragThreshold = 12;         // pixels
  Color indicatorColor{1, 1, 1, 0.5f};

  // How far the content is scrolled from its start, in canvas units (y grows downwards), and
  // how far it can go. ScrollTo clamps and stops any motion.
  Vec2 Position() const;
  Vec2 Range() const;
  void ScrollTo(Vec2 position);
  // Wheel steps at a screen point over the viewport (positive: towards the start).
  void Wheel(float steps);

  void OnFrame() override;

 private:
  void Drag();
  void Settle(float dt);
  Vec2 UnitsPerPixel() const;

  bool tracking_ = false;  // a finger went down inside
  bool dragging_ = false;  // and moved far enough to scroll
  int32_t touchId_ = 0;
  Vec2 pressAt_;
  Vec2 velocity_;  // canvas units per second, y downwards like Position
};

ORV_ENUM(AspectMode, None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent)

class AspectKeeper : public Component {
  ORV_COMPONENT(AspectKeeper)

 public:
  template <class V> void Reflect(V& v) {
    v.Field("aspectMode", aspectMode);
    v.Field("aspectRatio", aspectRatio);
  }
  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1;  // width / height
  void Apply();
};

// Scales its subtree down, proportions kept, until a rectangle of the design size fits in the
// parent (never up), and covers the parent at that scale: what is laid out inside always has at
// least the design size, so a screen authored for one shape stays whole on another.
class ScaleToFit : public Component {
  ORV_COMPONENT(ScaleToFit)

 public:
  template <class V> void Reflect(V& v) { v.Field("designSize", designSize); }
  Vec2 designSize{1080, 1920};
  void Apply(Vec2 parentSize);
};

ORV_ENUM(PointerEventType, Enter, Exit, Down, Up, Click)

// Pointer-event trigger lists.
class EventTrigger : public Component {
  ORV_COMPONENT(EventTrigger)

 public:
  struct Entry {
    PointerEventType type = PointerEventType::Click;
    Event callback;
    template <class V> void Reflect(V& v) {
      v.Field("type", type);
      v.Field("callback", callback);
    }
  };
  template <class V> void Reflect(V& v) { v.Field("entries", entries); }
  std::vector<Entry> entries;

  void Add(PointerEventType type, std::function<void()> listener);
  void Raise(PointerEventType type) const;
};

// Delivers a pointer event to an object: its event triggers, and for a click its button,
// toggle or input field. `screenPoint` is where the pointer is; without one it is the centre of the target's
// rectangle (or (0, 0) for an object without one).
void SendPointerEvent(Object& target, PointerEventType type);
void SendPointerEvent(Object& target, PointerEventType type, Vec2 screenPoint);
// The screen point of the pointer event being delivered, for its handlers.
Vec2 PointerEventPosition();

// Interface elements under a screen point, front-most first: the screen canvases', then those of
// the world canvases met by a ray through the point from the camera that draws them (the canvas's
// camera, else the active one of highest depth), nearest canvas first, then the screen canvases
// behind the world. Inactive objects, objects below a panel group that does not block input and
// graphics that are no hit target are skipped. While stereo rendering is on the point has no
// place in the eyes' views: the ray is the one through the middle of the view, the reticle's.
std::vector<Object*> ElementsUnder(Vec2 screenPoint);

}  // namespace orv

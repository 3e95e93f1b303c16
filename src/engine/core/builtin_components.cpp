/*
 * Fills the component registry with a fixed set of engine types, each stored under its kTypeName
 * with a factory, so that a component can later be created from its name alone.
 */
#include "engine/core/builtin_components.h"

#include "engine/ui/ui_fade.h"
#include "engine/xr/xr_head_pose.h"
#include "platform/carousel.h"
#include "platform/ui.h"
#include "platform/xr.h"

namespace orv {
namespace {

// T must be default-constructible, as the factory passes no arguments; field values are set after
// creation.
template <class T> void Register() {
  RegisterComponentType({std::string(T::kTypeName), []() -> std::unique_ptr<Component> { return std::make_unique<T>(); }});
}

}  // namespace

void RegisterBuiltinComponents() {
  Register<Transform>();
  Register<PanelRect>();
  Register<Camera>();
  Register<Renderer>();
  Register<Animator>();
  Register<AudioPlayer>();
  Register<Canvas>();
  Register<Text>();
  Register<Image>();
  Register<RawImage>();
  Register<CanvasGroup>();
  Register<Button>();
  Register<ToggleGroup>();
  Register<Toggle>();
  Register<InputField>();
  Register<GridLayout>();
  Register<AspectRatioFitter>();
  Register<EventTrigger>();
  Register<CanvasGroupFade>();
  Register<GazePointer>();
  Register<XrHeadPose>();
  Register<PagedCarousel>();
}

}  // namespace orv

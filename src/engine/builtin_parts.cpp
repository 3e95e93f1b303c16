// The engine's parts together: every built-in component type by name, and the frame steps of
// the parts above the core.
#include "engine/core/builtin_parts.h"

#include "engine/ui/ui_fade.h"
#include "engine/ui/ui_frame_steps.h"
#include "engine/xr/xr_head_pose.h"
#include "platform/carousel.h"
#include "platform/ui.h"
#include "platform/xr.h"

namespace orv {

// These lines name the same types, in the same order, as RegisterBuiltinComponents below; keeping
// both lists aligned makes a missing type easy to spot.
ORV_COMPONENT_FIELDS(Transform);
ORV_COMPONENT_FIELDS(PanelRect);
ORV_COMPONENT_FIELDS(Camera);
ORV_COMPONENT_FIELDS(Renderer);
ORV_COMPONENT_FIELDS(Animator);
ORV_COMPONENT_FIELDS(AudioPlayer);
ORV_COMPONENT_FIELDS(Canvas);
ORV_COMPONENT_FIELDS(Text);
ORV_COMPONENT_FIELDS(Image);
ORV_COMPONENT_FIELDS(TextureImage);
ORV_COMPONENT_FIELDS(PanelGroup);
ORV_COMPONENT_FIELDS(Button);
ORV_COMPONENT_FIELDS(ToggleGroup);
ORV_COMPONENT_FIELDS(Toggle);
ORV_COMPONENT_FIELDS(InputField);
ORV_COMPONENT_FIELDS(GridLayout);
ORV_COMPONENT_FIELDS(AspectKeeper);
ORV_COMPONENT_FIELDS(ScaleToFit);
ORV_COMPONENT_FIELDS(RectMask);
ORV_COMPONENT_FIELDS(ScrollView);
ORV_COMPONENT_FIELDS(EventTrigger);
ORV_COMPONENT_FIELDS(AppearFade);
ORV_COMPONENT_FIELDS(GazePointer);
ORV_COMPONENT_FIELDS(XrHeadPose);
ORV_COMPONENT_FIELDS(PagedCarousel);

namespace {

// The factory captures nothing and default-constructs T. The registry keeps the first type under a
// name, so a repeated kTypeName changes nothing.
template <class T> void Register() {
  RegisterComponentType({std::string(T::kTypeName), []() -> std::unique_ptr<Component> { return std::make_unique<T>(); }});
}

}  // namespace

// FindComponentType calls this while initializing a local static, so nothing here may look a type
// up: that would re-enter the unfinished initialization. Adding to the registry map is fine.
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
  Register<TextureImage>();
  Register<PanelGroup>();
  Register<Button>();
  Register<ToggleGroup>();
  Register<Toggle>();
  Register<InputField>();
  Register<GridLayout>();
  Register<AspectKeeper>();
  Register<ScaleToFit>();
  Register<RectMask>();
  Register<ScrollView>();
  Register<EventTrigger>();
  Register<AppearFade>();
  Register<GazePointer>();
  Register<XrHeadPose>();
  Register<PagedCarousel>();
}

// The Runtime constructor calls this after making itself current, so the steps are in place before
// the first frame; RunPhase then runs a phase's steps in their stored order.
void AddBuiltinFrameSteps(Runtime& runtime) { AddInterfaceFrameSteps(runtime); }

}  // namespace orv

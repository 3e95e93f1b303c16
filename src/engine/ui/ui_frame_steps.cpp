/*
 * Registers touch, text and layout steps that look up the current scene on each run. They capture
 * the runtime by reference, so it must outlive them.
 */
#include "engine/ui/ui_frame_steps.h"

#include <utility>

#include "engine/core/runtime.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_text_entry.h"

namespace orv {

void AddInterfaceFrameSteps(Runtime& runtime) {
  runtime.AddFrameStep(FramePhase::Input, [&runtime] {
    if (runtime.HasScene()) DispatchTouches(runtime.GetScene());
  });
  runtime.AddFrameStep(FramePhase::TextEditing, [&runtime] {
    InputState& input = runtime.Input();
    // The exchange empties the queue, so edits apply once; without a scene they stay pending.
    if (runtime.HasScene()) ApplyTextEdits(runtime.GetScene(), std::exchange(input.editsPending, {}), input.backDown);
  });
  runtime.AddFrameStep(FramePhase::Layout, [&runtime] {
    if (runtime.HasScene()) LayoutUI(runtime.GetScene());
  });
}

}  // namespace orv

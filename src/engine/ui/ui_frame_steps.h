// The interface's part of every frame: touches reach the controls, text edits reach the focused
// field, and the layout settles after the tasks of the frame have run.
#pragma once

namespace orv {

class Runtime;

void AddInterfaceFrameSteps(Runtime& runtime);

}  // namespace orv

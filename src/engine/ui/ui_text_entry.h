// Text entry: the one focused input field of a scene, and the frame's typed text and editing
// keys applied to it as a user's changes (each change reported like Type). A tap elsewhere,
// Enter, or the field leaving the screen or becoming locked ends editing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/ui.h"

namespace orv {

InputField* FocusedField(Scene& scene);
void Focus(InputField& field);
void EndEditing(Scene& scene);
// A press landed on `target` (none: on nothing): editing ends unless it is the focused field.
void PressedForEditing(Scene& scene, Object* target);

// Once per frame after the touches. A Backspace with no field focused is the back key.
void ApplyTextEdits(Scene& scene, const std::vector<TextEdit>& edits, bool& backDown);

// What the field makes of a text: its content filter, then its character limit.
std::string AcceptedText(const InputField& field, const std::string& text);

}  // namespace orv

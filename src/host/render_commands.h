// Rendering in the headless runner: an offscreen context and the scene renderer, started only
// when a run asks for frames (`--render`, or a script that takes screenshots) so that plain
// scripts need no GL; the framebuffer capture that then stands in for the flat simulated one;
// and the script command `screenshot FILE`.
#pragma once

#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "host/script_runner.h"
#include "platform/capture.h"

namespace orv {

class HeadlessRendering {
 public:
  // Fails with a message when no offscreen context can be made.
  static std::unique_ptr<HeadlessRendering> Start(std::string* error);
  ~HeadlessRendering();

  // The frame loop's render step: draws the runtime's scene at its screen size.
  void Render(Runtime& runtime);
  bool HasFrame() const;
  // The last frame drawn as a PNG file; parent folders are made.
  std::string WriteScreenshot(const std::string& path);
  ScreenCapture& Capture();
  const std::string& Description() const;

 private:
  struct Parts;
  HeadlessRendering();
  std::unique_ptr<Parts> parts_;
};

// True when a line of the script (outside comments) is a `screenshot` command.
bool ScriptTakesScreenshots(const std::string& script);

// `screenshot FILE`: writes the frame last drawn; before the first frame, draws one first.
void AddRenderCommands(script::ScriptRunner& runner, HeadlessRendering& rendering);

}  // namespace orv

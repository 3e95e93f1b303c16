/*
 * Draws the runtime's scene into an offscreen framebuffer and writes the last frame to a PNG file
 * on request. Start builds the context first, then the renderer and target that live in it; Render
 * draws a frame and points the capture at it; WriteScreenshot reads the same target back. The
 * script command joins these steps, and a scan of the script text tells whether any line uses that
 * command.
 */
#include "host/render_commands.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/linux/image_codecs.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui_layout.h"
#include "host/script_value.h"
#include "render/framebuffer_capture.h"
#include "render/offscreen_context.h"
#include "render/render_target.h"
#include "render/scene_renderer.h"

namespace orv {

struct HeadlessRendering::Parts {
  std::unique_ptr<OffscreenContext> context;
  std::unique_ptr<RenderTarget> target;
  std::unique_ptr<SceneRenderer> renderer;
  FramebufferCapture capture;
  bool drawn = false;
};

HeadlessRendering::HeadlessRendering() : parts_(std::make_unique<Parts>()) {}

HeadlessRendering::~HeadlessRendering() {
  // With no context, Start stopped before it made any GL object, so there is nothing to release.
  if (!parts_->context) return;
  // GL objects go while their context is still current.
  parts_->context->MakeCurrent();
  parts_->renderer.reset();
  parts_->target.reset();
}

std::unique_ptr<HeadlessRendering> HeadlessRendering::Start(std::string* error) {
  // The constructor is private, so make_unique cannot reach it. A later failure drops r, and the
  // destructor copes with parts still null.
  std::unique_ptr<HeadlessRendering> r(new HeadlessRendering);
  r->parts_->context = OffscreenContext::Create(error);
  if (!r->parts_->context) return nullptr;
  r->parts_->renderer = SceneRenderer::Create(error);
  if (!r->parts_->renderer) return nullptr;
  r->parts_->target = std::make_unique<RenderTarget>(1, 1);
  return r;
}

void HeadlessRendering::Render(Runtime& runtime) {
  Parts& p = *parts_;
  Vec2 screen = runtime.ScreenSize();
  // A framebuffer needs at least one pixel each way: a screen of 0 by 600 is drawn as 1 by 600.
  int width = std::max(1, int(screen.x)), height = std::max(1, int(screen.y));
  p.target->Resize(width, height);
  p.renderer->Render(runtime, p.target->Framebuffer(), width, height);
  // As a window's swap does: unflushed, the software rasteriser keeps every frame's commands queued.
  glFlush();
  p.capture.SetSource(p.target->Framebuffer(), width, height);
  p.drawn = true;
}

bool HeadlessRendering::HasFrame() const { return parts_->drawn; }

ScreenCapture& HeadlessRendering::Capture() { return parts_->capture; }

const std::string& HeadlessRendering::Description() const { return parts_->context->Description(); }

std::string HeadlessRendering::WriteScreenshot(const std::string& path) {
  const RenderTarget& target = *parts_->target;
  auto png = EncodePng(ReadFramebufferRgba(target.Framebuffer(), target.Width(), target.Height()), target.Width(),
                       target.Height());
  if (png.empty()) return "cannot encode the frame as PNG";
  std::error_code ignored;
  auto parent = std::filesystem::path(path).parent_path();
  // A failure here is not reported by itself; the file then fails to open and the last line
  // returns the message.
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  return out ? "" : "cannot write " + path;
}

bool ScriptTakesScreenshots(const std::string& script) {
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 10, "screenshot") != 0) continue;
    // The word must end here, so "screenshots" does not count. In "  screenshot a.png" start is 2
    // and after is 12, a space. The '\r' admits scripts with Windows line ends.
    size_t after = start + 10;
    if (after == line.size() || line[after] == ' ' || line[after] == '\t' || line[after] == '\r') return true;
  }
  return false;
}

void AddRenderCommands(script::ScriptRunner& runner, HeadlessRendering& rendering) {
  // The command keeps a reference, so rendering must outlive the runner's use of it.
  runner.AddCommand("screenshot", "screenshot FILE", [&rendering](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 1) return script::ScriptRunner::kWrongUsage;
    std::string path = args[0];
    // Only a name that opens with a quote is parsed as a script string; a bare word is the path as
    // it stands.
    if (path.front() == '"') {
      std::string error;
      auto value = script::ParseValue(path, &error);
      if (!value || value->kind != script::ScriptValue::Kind::String) return "screenshot takes a file name";
      path = value->text;
    }
    if (!rendering.HasFrame()) {
      Runtime& runtime = Runtime::Current();
      LayoutUI(runtime.GetScene());
      rendering.Render(runtime);
    }
    return rendering.WriteScreenshot(path);
  });
}

}  // namespace orv

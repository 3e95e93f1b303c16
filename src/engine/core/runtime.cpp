#include "engine/core/runtime.h"

#include <cassert>
#include <cstdio>
#include <utility>

#include "engine/core/builtin_parts.h"
#include "platform/frame.h"
#include "platform/log.h"

namespace orv {
namespace {
Runtime* current = nullptr;
// A held load takes three frames to reach its readiness point (kHeldLoadProgress), as a real
// one takes a while: a loading screen shows at least one frame of progress.
constexpr float kLoadStepPerFrame = 0.3f;
}  // namespace

class Runtime::PendingLoad : public SceneLoad {
 public:
  PendingLoad(int index, bool hold) : index(index), hold(hold) {}
  float Progress() const override { return progress; }
  bool IsDone() const override { return done; }
  void AllowActivation() override { hold = false; }

  int index;
  bool hold;
  float progress = 0;
  bool done = false;
  std::unique_ptr<Scene> scene;
};

void LogBuffer::Add(std::string line) {
  if (echo) std::fprintf(stderr, "%s\n", line.c_str());
  lines_.push_back(std::move(line));
  if (lines_.size() > kMaxLines) lines_.pop_front();
}

bool LogBuffer::Contains(std::string_view text) const {
  for (auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

Runtime::Runtime() : previous_(current) {
  current = this;
  AddBuiltinFrameSteps(*this);
}

Runtime::~Runtime() {
  // Scenes stop their tasks through the current runtime, so they go while it is still current:
  // the running one and any loaded in the background but not yet let in.
  scene_.reset();
  for (auto& load : loads_) load->scene.reset();
  loads_.clear();
  current = previous_;
}

Runtime& Runtime::Current() {
  assert(current && "no runtime is running");
  return *current;
}

bool Runtime::HasCurrent() { return current != nullptr; }

void Runtime::SetScene(std::unique_ptr<Scene> scene) {
  scene_.reset();
  scene_ = std::move(scene);
  if (scene_ && !scene_->Started()) scene_->Start();
}

void Runtime::LoadScene(int buildIndex) {
  assert(buildIndex >= 0 && buildIndex < BuildSceneCount() && "no scene with that build index");
  SetScene(buildScenes_[size_t(buildIndex)]());
}

std::shared_ptr<SceneLoad> Runtime::LoadSceneInBackground(int buildIndex, bool holdActivation) {
  assert(buildIndex >= 0 && buildIndex < BuildSceneCount() && "no scene with that build index");
  auto load = std::make_shared<PendingLoad>(buildIndex, holdActivation);
  loads_.push_back(load);
  return load;
}

void Runtime::AdvanceLoads() {
  for (size_t i = 0; i < loads_.size();) {
    auto load = loads_[i];
    if (load->progress < kHeldLoadProgress) {
      load->progress = std::min(kHeldLoadProgress, load->progress + kLoadStepPerFrame);
      if (load->progress >= kHeldLoadProgress) load->scene = buildScenes_[size_t(load->index)]();
      ++i;
      continue;
    }
    if (load->hold) {
      ++i;
      continue;
    }
    loads_.erase(loads_.begin() + long(i));
    load->progress = 1;
    load->done = true;
    SetScene(std::move(load->scene));
  }
}

void Runtime::Frame(float dt) {
  // The clocks move first, so that what happens between two frames (a script's click) happens
  // at the time of the frame before, and a wait of S seconds started then ends S seconds later.
  clock_.realDeltaTime = dt;
  clock_.deltaTime = dt * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  clock_.realTime += dt;
  clock_.frame += 1;
  // 1. services, scene loads, late starts, input
  input_.backDown = std::exchange(input_.backPending, false);
  RunPhase(FramePhase::Services);
  AdvanceLoads();
  if (scene_) scene_->RunPendingStarts();
  RunPhase(FramePhase::Input);
  RunPhase(FramePhase::TextEditing);
  // 2. per-frame steps
  if (scene_) scene_->RunFrameSteps();
  // 3. tasks whose waits ended, then the layout they leave
  scheduler_.ResumeReady();
  RunPhase(FramePhase::Layout);
  // 4. render
  RunPhase(FramePhase::Drawing);
  // 5. end of frame
  scheduler_.ResumeEndOfFrame();
}

void Runtime::RunPhase(FramePhase phase) {
  for (auto& step : steps_[size_t(phase)]) step();
}

// ---- platform API -------------------------------------------------------------------------

AppContext& CurrentContext() { return Runtime::Current().Context(); }
Scene& CurrentScene() { return Runtime::Current().GetScene(); }
bool HasCurrentScene() { return Runtime::HasCurrent() && Runtime::Current().HasScene(); }
Scheduler& CurrentScheduler() { return Runtime::Current().Tasks(); }

float DeltaTime() { return Runtime::Current().GetClock().deltaTime; }
float RealDeltaTime() { return Runtime::Current().GetClock().realDeltaTime; }
double Time() { return Runtime::Current().GetClock().time; }
double RealTime() { return Runtime::Current().GetClock().realTime; }
float TimeScale() { return Runtime::Current().GetClock().timeScale; }
void SetTimeScale(float scale) { Runtime::Current().GetClock().timeScale = scale; }
int64_t FrameCount() { return Runtime::Current().GetClock().frame; }

bool BackKeyDown() { return Runtime::Current().Input().backDown; }
int TouchCount() { return int(Runtime::Current().Input().touches.size()); }
Touch GetTouch(int index) { return Runtime::Current().Input().touches.at(size_t(index)); }

void Log(std::string line) { Runtime::Current().Log().Add(std::move(line)); }

std::string Excerpt(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  return std::string(text.substr(0, maxBytes)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::shared_ptr<SceneLoad> LoadSceneInBackground(int buildIndex, bool holdActivation) {
  return Runtime::Current().LoadSceneInBackground(buildIndex, holdActivation);
}

}  // namespace orv

// The running app: the current scene, the frame loop with its clocks and task scheduler, the
// input state the hosts feed, the diagnostic log, the list of scenes by build index and the
// context of installed services and settings. One runtime is current at a time; the platform
// API's free functions act on it.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/services/app_context.h"
#include "platform/input.h"
#include "platform/scene_loading.h"

namespace orv {

struct InputState {
  bool backPending = false;  // set by the host, taken by the next frame
  bool backDown = false;
  std::vector<Touch> touches;
  std::vector<TextEdit> editsPending;  // set by the host, taken by the next frame in order
};

// The newest lines only: a run that logs for days, or a server that makes it log at every retry,
// keeps a bounded amount.
class LogBuffer {
 public:
  static constexpr size_t kMaxLines = 5000;
  void Add(std::string line);
  const std::deque<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  bool echo = false;  // also print each line to standard error

 private:
  std::deque<std::string> lines_;
};

// The parts of a frame that subsystems add steps to, in the order a frame runs them: the host's
// services (HTTP progress and completions), touches, text edits, layout, drawing. Between them
// the core runs its own: scene loads and late starts before Input, the per-frame steps after
// TextEditing, the tasks whose waits ended before Layout, the end-of-frame waits after Drawing.
enum class FramePhase { Services, Input, TextEditing, Layout, Drawing };
inline constexpr size_t kFramePhaseCount = size_t(FramePhase::Drawing) + 1;

class Runtime {
 public:
  using SceneFactory = std::function<std::unique_ptr<Scene>()>;

  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  static Runtime& Current();
  static bool HasCurrent();

  Scene& GetScene() { return *scene_; }
  bool HasScene() const { return scene_ != nullptr; }
  // Replaces the current scene and runs the new one's start-up phases.
  void SetScene(std::unique_ptr<Scene> scene);
  void SetBuildScenes(std::vector<SceneFactory> scenes) { buildScenes_ = std::move(scenes); }
  int BuildSceneCount() const { return int(buildScenes_.size()); }
  void LoadScene(int buildIndex);
  std::shared_ptr<SceneLoad> LoadSceneInBackground(int buildIndex, bool holdActivation);

  // Screen size in pixels, set by the host; the UI lays out its screen canvases for it.
  Vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }

  // The host installs the services here before the first scene loads.
  AppContext& Context() { return context_; }
  Clock& GetClock() { return clock_; }
  Scheduler& Tasks() { return scheduler_; }
  InputState& Input() { return input_; }
  LogBuffer& Log() { return log_; }

  // Steps of one phase run in the order they were added; the engine's parts add theirs when the
  // runtime is made.
  void AddFrameStep(FramePhase phase, std::function<void()> step) { steps_[size_t(phase)].push_back(std::move(step)); }

  // One frame of `dt` seconds of unscaled time.
  void Frame(float dt);

 private:
  class PendingLoad;
  void AdvanceLoads();
  void RunPhase(FramePhase phase);

  AppContext context_;  // first, so it goes last: scenes going use its services
  Vec2 screenSize_{1080, 1920};
  Clock clock_;
  Scheduler scheduler_{clock_};
  InputState input_;
  LogBuffer log_;
  std::unique_ptr<Scene> scene_;
  std::vector<SceneFactory> buildScenes_;
  std::vector<std::shared_ptr<PendingLoad>> loads_;
  std::array<std::vector<std::function<void()>>, kFramePhaseCount> steps_;
  Runtime* previous_ = nullptr;
};

}  // namespace orv

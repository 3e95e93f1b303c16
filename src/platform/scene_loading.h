// Loading a scene by build index in the background, with activation held back until allowed.
#pragma once

#include <memory>

namespace orv {

// Where a load whose activation is held back stops: reaching it means loaded, waiting to be let in.
inline constexpr float kHeldLoadProgress = 0.9f;

class SceneLoad {
 public:
  virtual ~SceneLoad() = default;
  // 0 to 1; a load whose activation is held back stops at kHeldLoadProgress.
  virtual float Progress() const = 0;
  virtual bool IsDone() const = 0;
  // Lets a held load activate: the new scene replaces the current one as soon as it is loaded.
  virtual void AllowActivation() = 0;
};

std::shared_ptr<SceneLoad> LoadSceneInBackground(int buildIndex, bool holdActivation);

}  // namespace orv

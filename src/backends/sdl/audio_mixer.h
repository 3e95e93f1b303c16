// Sound for the window host: a mixer of clips into 16-bit stereo at the output's rate, fed by
// following the scene's audio players. A player's play count going up starts its clip from the
// beginning, cutting off what it played before; a player that stops or is destroyed is cut.
// The mixer is called from the audio thread; the follower runs on the interface thread. No
// SDL calls, so it runs in tests. Effects, 3D positioning and streaming are not here.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/scene.h"

namespace orv {

class AudioMixer {
 public:
  explicit AudioMixer(int outputRate) : rate_(outputRate) {}
  int Rate() const { return rate_; }

  // Starts the clip on the voice of `key` (its player), replacing what that voice played.
  void Play(const void* key, std::shared_ptr<const AudioClip> clip, float volume);
  void Stop(const void* key);
  bool Playing(const void* key) const;
  // Fills `frames` stereo frames (interleaved left, right), silence where nothing plays.
  void Mix(int16_t* out, int frames);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    double position = 0;  // in the clip's frames
  };
  int rate_;
  mutable std::mutex mutex_;
  std::unordered_map<const void*, Voice> voices_;
};

class AudioFollower {
 public:
  // Once per frame, after the frame's steps.
  void Sync(Scene& scene, AudioMixer& mixer);

 private:
  struct Seen {
    Ref<AudioPlayer> source;
    int32_t playCount = 0;
  };
  std::unordered_map<const AudioPlayer*, Seen> seen_;
};

}  // namespace orv

/*
 * Mixes the playing clips into one stereo buffer and starts or stops them by comparing the scene's
 * players with what was last seen of them. AudioFollower calls Play and Stop with the player's
 * address as key, and Mix advances each voice and drops it at its clip's end. The mutex guards the
 * voices, which both sides change.
 */
#include "backends/sdl/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace orv {

void AudioMixer::Play(const void* key, std::shared_ptr<const AudioClip> clip, float volume) {
  std::lock_guard lock(mutex_);
  // An unplayable clip still silences the key's old voice. The check also keeps a zero channel
  // count out of Mix's division.
  if (!clip || clip->samples.empty() || clip->channels < 1 || clip->sampleRate < 1) {
    voices_.erase(key);
    return;
  }
  voices_[key] = {std::move(clip), std::clamp(volume, 0.f, 1.f), 0};
}

void AudioMixer::Stop(const void* key) {
  std::lock_guard lock(mutex_);
  voices_.erase(key);
}

bool AudioMixer::Playing(const void* key) const {
  std::lock_guard lock(mutex_);
  return voices_.count(key) > 0;
}

void AudioMixer::Mix(int16_t* out, int frames) {
  std::vector<float> mix(size_t(frames) * 2, 0.f);
  {
    std::lock_guard lock(mutex_);
    for (auto it = voices_.begin(); it != voices_.end();) {
      Voice& v = it->second;
      const AudioClip& clip = *v.clip;
      size_t channels = size_t(clip.channels);
      size_t clipFrames = clip.samples.size() / channels;
      // Resampling picks the nearest earlier frame. A 22050 Hz clip on a 44100 Hz output steps by
      // 0.5, so each of its frames is heard twice.
      double step = double(clip.sampleRate) / double(rate_);
      for (int f = 0; f < frames; ++f) {
        auto index = size_t(v.position);
        if (index >= clipFrames) break;
        const int16_t* frame = &clip.samples[index * channels];
        float left = float(frame[0]) / 32768.f;
        // Mono goes to both sides; channels after the second are ignored.
        float right = channels > 1 ? float(frame[1]) / 32768.f : left;
        mix[size_t(f) * 2] += left * v.volume;
        mix[size_t(f) * 2 + 1] += right * v.volume;
        v.position += step;
      }
      if (size_t(v.position) >= clipFrames) it = voices_.erase(it);
      else ++it;
    }
  }
  // Voices are summed as floats and limited only here: 0.8 + 0.8 becomes 1, written as 32767.
  for (size_t i = 0; i < mix.size(); ++i) out[i] = int16_t(std::lround(std::clamp(mix[i], -1.f, 1.f) * 32767.f));
}

void AudioFollower::Sync(Scene& scene, AudioMixer& mixer) {
  for (Component* c : scene.LiveComponents()) {
    auto* source = dynamic_cast<AudioPlayer*>(c);
    if (!source) continue;
    // A new entry starts at count 0, so a player first seen after its first play still starts.
    auto [it, added] = seen_.try_emplace(source, Seen{source, 0});
    Seen& seen = it->second;
    // Another player may now live at the address of one that is gone.
    if (!added && seen.source.get() != source) seen = {source, 0};
    if (source->playCount > seen.playCount && source->IsPlaying()) mixer.Play(source, source->clip, source->volume);
    else if (!source->IsPlaying() && mixer.Playing(source)) mixer.Stop(source);
    seen.playCount = source->playCount;
  }
  // A destroyed player leaves its Ref empty. Its old address then serves only as the key and is
  // not dereferenced.
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (!it->second.source) {
      mixer.Stop(it->first);
      it = seen_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace orv

// The scene's small built-in components and assets: materials and the audio player (animators
// are animation.cpp's).
#include "platform/frame.h"
#include "platform/scene.h"

namespace orv {

// Null stands both for a property that was never set and for one set to null.
std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  auto it = textures.find(property);
  return it == textures.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  textures[std::string(property)] = std::move(texture);
}

float Material::GetFloat(std::string_view property) const {
  auto it = floats.find(property);
  // An unset property reads as 0, so callers cannot tell it from a stored 0.
  return it == floats.end() ? 0.f : it->second;
}

void Material::SetFloat(std::string_view property, float value) { floats[std::string(property)] = value; }

void AudioPlayer::Play() {
  // Playing again restarts the clip's time from now.
  startedAt_ = RealTime();
  ++playCount;
}

void AudioPlayer::Stop() { startedAt_ = -1; }

// A 2.5-second clip started at 10 plays until just before 12.5. The value -1 marks a stopped
// player.
bool AudioPlayer::IsPlaying() const { return clip && startedAt_ >= 0 && RealTime() < startedAt_ + clip->Length(); }

}  // namespace orv

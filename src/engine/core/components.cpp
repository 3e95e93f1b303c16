// The scene's small built-in components and assets: textures, materials and the audio player
// (animators are animation.cpp's).
#include <algorithm>
#include <chrono>

#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/texture_work.h"

namespace orv {

namespace {

// A linear search by name; it returns end() when the property is absent, which callers check
// before reading.
template <class List> auto Find(List& list, std::string_view property) {
  return std::find_if(list.begin(), list.end(), [&](auto& entry) { return entry.first == property; });
}

template <class List, class Value> void Put(List& list, std::string_view property, Value value) {
  if (auto it = Find(list, property); it != list.end())
    it->second = std::move(value);
  else
    list.emplace_back(std::string(property), std::move(value));
}

}  // namespace

// Blocks until a running decode has finished, so callers never read half-written pixels;
// Decoding() tells beforehand whether it would wait.
const PixelBuffer& Texture::Pixels() const {
  if (decoding) decoding->done.wait();
  return pixels;
}

bool Texture::Decoding() const {
  // A zero timeout only polls the future, so this does not block.
  return decoding && decoding->done.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  auto it = Find(textures_, property);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  Put(textures_, property, std::move(texture));
}

// An unset property reads as 0, the same as one set to 0.
float Material::GetFloat(std::string_view property) const {
  auto it = Find(floats_, property);
  return it == floats_.end() ? 0.f : it->second;
}

void Material::SetFloat(std::string_view property, float value) { Put(floats_, property, value); }

// Playing again restarts the clip's time from now.
void AudioPlayer::Play() {
  startedAt_ = RealTime();
  ++playCount;
}

void AudioPlayer::Stop() { startedAt_ = -1; }

// The end is worked out, not stored: a 2 second clip started at 10 plays until just before 12.
// Real time ignores the time scale, and the -1 from Stop() fails the second test.
bool AudioPlayer::IsPlaying() const { return clip && startedAt_ >= 0 && RealTime() < startedAt_ + clip->Length(); }

}  // namespace orv

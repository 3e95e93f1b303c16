/*
 * Checks the mixer by pulling interleaved stereo frames from it directly, and the follower that
 * carries the state of AudioPlayer components into it. A voice is known by an address: that of a
 * plain int in the mixer tests, that of the player itself in the follower test. Changes to a
 * player reach the mixer through Sync, so a Sync comes before each question about it.
 */
#include "backends/sdl/audio_mixer.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"

namespace orv {
namespace {

std::shared_ptr<AudioClip> Clip(int rate, int channels, std::vector<int16_t> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = rate;
  clip->channels = channels;
  clip->samples = std::move(samples);
  return clip;
}

std::vector<int16_t> Mix(AudioMixer& mixer, int frames) {
  // Filled with 1 rather than 0, so silence in the result must have been written by Mix.
  std::vector<int16_t> out(size_t(frames) * 2, 1);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(AudioMixer, MixesVoicesResamplesAndFallsSilentAtTheEnd) {
  AudioMixer mixer(8000);
  int key1 = 0, key2 = 0;
  mixer.Play(&key1, Clip(4000, 1, {1000, 2000}), 1);       // mono at half the rate: each frame twice
  mixer.Play(&key2, Clip(8000, 2, {100, -100, 100, -100}), 0.5f);  // stereo at half volume
  // Frame 0 is 1000 + 100 * 0.5 = 1050 on the left and 1000 - 50 = 950 on the right. The stereo
  // clip ends after two frames, the mono one after four, and frame 4 is silent.
  EXPECT_EQ(Mix(mixer, 5), (std::vector<int16_t>{1050, 950, 1050, 950, 2000, 2000, 2000, 2000, 0, 0}));
  EXPECT_FALSE(mixer.Playing(&key1));
  EXPECT_FALSE(mixer.Playing(&key2));
}

TEST(AudioMixer, PlayingAgainRestartsAndLoudSumsAreClipped) {
  AudioMixer mixer(100);
  int key = 0, other = 0;
  mixer.Play(&key, Clip(100, 1, {30000, 30000, 30000}), 1);
  Mix(mixer, 2);
  // Two of three frames are played by now. Without a restart this voice would end after one more,
  // and out[4], the left sample of frame 2, would be 30000 from the other voice alone.
  mixer.Play(&key, Clip(100, 1, {30000, 30000, 30000}), 1);
  mixer.Play(&other, Clip(100, 1, {30000, 30000, 30000}), 1);
  auto out = Mix(mixer, 4);
  EXPECT_EQ(out[0], 32767);  // clipped, not wrapped round
  EXPECT_EQ(out[4], 32767);  // the restarted voice still has its third frame
  EXPECT_EQ(out[6], 0);
}

TEST(AudioFollower, StartsOnPlayCutsOnStopAndWhenThePlayerGoes) {
  Runtime runtime;
  runtime.SetScene(std::make_unique<Scene>());
  Object& object = CreateObject("Speaker");
  auto& source = object.AddComponent<AudioPlayer>();
  // Nothing in this test calls Mix, so the voice cannot run out by itself and goes when Sync
  // removes it.
  source.clip = Clip(100, 1, std::vector<int16_t>(1000, 500));
  AudioMixer mixer(100);
  AudioFollower follower;

  follower.Sync(CurrentScene(), mixer);
  EXPECT_FALSE(mixer.Playing(&source));
  source.Play();
  follower.Sync(CurrentScene(), mixer);
  EXPECT_TRUE(mixer.Playing(&source));
  source.Stop();
  follower.Sync(CurrentScene(), mixer);
  EXPECT_FALSE(mixer.Playing(&source));

  source.Play();
  follower.Sync(CurrentScene(), mixer);
  Destroy(object);
  follower.Sync(CurrentScene(), mixer);
  EXPECT_FALSE(mixer.Playing(&source));
}

}  // namespace
}  // namespace orv

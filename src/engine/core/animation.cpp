// Animator playback: a trigger starts its controller's clip, and every frame the clip's curves are
// sampled at the clip's time and written into the local transforms they target. Sampling follows
// glTF: linear (spherical for rotations), step, and cubic Hermite splines with in- and out-tangents.
#include <algorithm>
#include <cmath>

#include "platform/content_package.h"
#include "platform/frame.h"
#include "platform/scene.h"

namespace orv {
namespace {

Vec4 Add(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Vec4 Mul(Vec4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
Quat AsQuat(Vec4 v) {
  float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
  if (!(length > 1e-12f)) return {};
  return {v.x / length, v.y / length, v.z / length, v.w / length};
}

bool WellFormed(const AnimationCurve& curve) {
  size_t perKey = curve.interpolation == CurveInterpolation::CubicSpline ? 3 : 1;
  return !curve.times.empty() && curve.values.size() == curve.times.size() * perKey;
}

Vec4 KeyValue(const AnimationCurve& curve, size_t key) {
  return curve.interpolation == CurveInterpolation::CubicSpline ? curve.values[3 * key + 1] : curve.values[key];
}

// Position and scale in x, y, z; rotation as a quaternion in x, y, z, w.
Vec4 Sample(const AnimationCurve& curve, float time) {
  const auto& times = curve.times;
  if (time <= times.front()) return KeyValue(curve, 0);
  if (time >= times.back()) return KeyValue(curve, times.size() - 1);
  size_t next = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  size_t key = next - 1;
  float span = times[next] - times[key];
  float u = span > 0 ? (time - times[key]) / span : 0;
  Vec4 a = KeyValue(curve, key), b = KeyValue(curve, next);
  switch (curve.interpolation) {
    case CurveInterpolation::Step:
      return a;
    case CurveInterpolation::CubicSpline: {
      Vec4 outTangent = curve.values[3 * key + 2], inTangent = curve.values[3 * next];
      float u2 = u * u, u3 = u2 * u;
      return Add(Add(Mul(a, 2 * u3 - 3 * u2 + 1), Mul(outTangent, (u3 - 2 * u2 + u) * span)),
                 Add(Mul(b, -2 * u3 + 3 * u2), Mul(inTangent, (u3 - u2) * span)));
    }
    case CurveInterpolation::Linear:
      break;
  }
  if (curve.property == AnimatedProperty::Rotation) {
    Quat q = Slerp(AsQuat(a), AsQuat(b), u);
    return {q.x, q.y, q.z, q.w};
  }
  return Add(a, Mul(Add(b, Mul(a, -1)), u));
}

// The curve's target below the nearest of the animator's node and its parents that has it.
Transform* Bind(Transform& animated, const std::string& path) {
  if (path.empty()) return &animated;
  for (Transform* base = &animated; base; base = base->Parent())
    if (Transform* found = base->Find(path)) return found;
  return nullptr;
}

}  // namespace

struct Animator::Playback {
  std::string clipName;
  std::shared_ptr<AnimationClip> clip;
  std::vector<Ref<Transform>> targets;  // one per curve, none when it has no target here
  float time = 0;
  bool playing = false;

  void Apply() {
    for (size_t i = 0; i < clip->curves.size(); ++i) {
      const AnimationCurve& curve = clip->curves[i];
      Transform* target = targets[i].get();
      if (!target || !WellFormed(curve)) continue;
      Vec4 v = Sample(curve, time);
      switch (curve.property) {
        case AnimatedProperty::Position:
          target->SetLocalPosition({v.x, v.y, v.z});
          break;
        case AnimatedProperty::Rotation:
          target->SetLocalRotation(AsQuat(v));
          break;
        case AnimatedProperty::Scale:
          target->SetLocalScale({v.x, v.y, v.z});
          break;
      }
    }
  }
};

void Animator::SetTrigger(std::string_view name) {
  triggers.emplace_back(name);
  if (!controller) return;
  auto byTrigger = controller->clipByTrigger.find(name);
  if (byTrigger == controller->clipByTrigger.end()) return;
  auto clip = controller->clips.find(byTrigger->second);
  if (clip == controller->clips.end() || !clip->second) return;
  auto playback = std::make_shared<Playback>();
  playback->clipName = clip->first;
  playback->clip = clip->second;
  for (const AnimationCurve& curve : playback->clip->curves)
    playback->targets.emplace_back(Bind(GetTransform(), curve.target));
  playback->playing = true;
  playback_ = std::move(playback);
}

void Animator::ResetTrigger(std::string_view name) {
  auto it = std::find(triggers.rbegin(), triggers.rend(), name);
  if (it != triggers.rend()) triggers.erase(std::next(it).base());
}

void Animator::OnFrame() {
  if (!playback_ || !playback_->playing) return;
  Playback& p = *playback_;
  p.time = std::min(p.time + DeltaTime(), p.clip->length);
  p.Apply();
  if (p.time >= p.clip->length) p.playing = false;
}

const std::string& Animator::ClipName() const {
  static const std::string none;
  return playback_ ? playback_->clipName : none;
}

bool Animator::Playing() const { return playback_ && playback_->playing; }

}  // namespace orv

/*
 * Builds the renderer's matrices for column vectors, so in a product the right-hand factor acts
 * first. Most builders start from the identity a new Mat4 holds and write only the cells that
 * differ.
 */
#include "render/mat4.h"

#include <cmath>
#include <numbers>

namespace orv {

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.At(0, 3) = t.x;
  r.At(1, 3) = t.y;
  r.At(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Scaling(Vec3 s) {
  Mat4 r;
  r.At(0, 0) = s.x;
  r.At(1, 1) = s.y;
  r.At(2, 2) = s.z;
  return r;
}

// Each column is where the rotation takes one unit axis, so the quaternion's own product decides
// the handedness.
Mat4 Mat4::Rotation(Quat q) {
  Vec3 axes[3] = {q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}};
  Mat4 r;
  for (int c = 0; c < 3; ++c) {
    r.At(0, c) = axes[c].x;
    r.At(1, c) = axes[c].y;
    r.At(2, c) = axes[c].z;
  }
  return r;
}

// Equals Translation * Rotation * Scaling without the two products: scaling the columns applies
// the scale before the rotation.
Mat4 Mat4::Trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = Rotation(q);
  float scale[3] = {s.x, s.y, s.z};
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) r.At(row, c) *= scale[c];
  r.At(0, 3) = t.x;
  r.At(1, 3) = t.y;
  r.At(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
  // Half the angle in radians, hence 360: 90 degrees gives f = 1.
  float f = 1.f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.f);
  Mat4 r;
  // The identity's 1 at (3, 3) has to go, since w must be exactly -z for the divide.
  r.m.fill(0);
  r.At(0, 0) = f / aspect;
  r.At(1, 1) = f;
  // Depth runs from -1 at the near plane to 1 at the far one. With near 1 and far 3 the two cells
  // are -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3.
  r.At(2, 2) = (farClip + nearClip) / (nearClip - farClip);
  r.At(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
  r.At(3, 2) = -1;
  return r;
}

Mat4 Mat4::Ortho(float left, float right, float bottom, float top) {
  Mat4 r;
  // With left 0 and right 800, x = 0 lands at -1 and x = 800 at 1.
  r.At(0, 0) = 2 / (right - left);
  r.At(1, 1) = 2 / (top - bottom);
  r.At(0, 3) = -(right + left) / (right - left);
  r.At(1, 3) = -(top + bottom) / (top - bottom);
  return r;
}

// An unrotated eye at (0, 0, -5) sees the world's origin at (0, 0, -5) in eye space, 5 units
// ahead.
Mat4 Mat4::View(Vec3 position, Quat rotation) {
  // Into the eye's own left-handed frame, then flip z so that its forward becomes -z.
  return Scaling({1, 1, -1}) * Rotation(rotation.Inverse()) * Translation(-position);
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, c);
      r.At(row, c) = sum;
    }
  return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
  float v[4] = {p.x, p.y, p.z, 1};
  float out[4];
  for (int row = 0; row < 4; ++row) out[row] = At(row, 0) * v[0] + At(row, 1) * v[1] + At(row, 2) * v[2] + At(row, 3) * v[3];
  // A w of zero has no finite point; the undivided coordinates are returned instead.
  float w = out[3] != 0 ? out[3] : 1;
  return {out[0] / w, out[1] / w, out[2] / w};
}

}  // namespace orv

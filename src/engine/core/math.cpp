/*
 * Builds and combines rotations and 4x4 matrices for a left-handed world. Angles are degrees at
 * the interface and radians inside. Matrices act on column vectors, so in a product the right-hand
 * factor applies first, and translation sits in the last column.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/math.h"

namespace orv {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;
constexpr float kRadToDeg = 180.f / std::numbers::pi_v<float>;

float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.f);
  if (r < 0) r += 360.f;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which must become 0 to stay
  // in range. An input of -90 gives 270.
  return r >= 360.f ? 0.f : r;
}

// Expects perpendicular unit axes. Each branch takes the root for a component that is not near
// zero, so the divisor s, four times that component, stays large. The identity has trace 3, so s
// is 4 and w is 1.
Quat FromBasis(Vec3 right, Vec3 up, Vec3 forward) {
  // Columns are the rotated x, y and z axes.
  float m00 = right.x, m01 = up.x, m02 = forward.x;
  float m10 = right.y, m11 = up.y, m12 = forward.y;
  float m20 = right.z, m21 = up.z, m22 = forward.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.f) * 2.f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q;
}

}  // namespace

float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }

Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Gives the same result as q * v * inverse(q) with fewer steps, but only for a unit quaternion.
Vec3 operator*(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = Cross(u, v) * 2.f;
  return v + t * q.w + Cross(u, t);
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = Normalized(axis);
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Turns about z first, then x, then y; Angles() relies on this order.
Quat Quat::Euler(Vec3 d) {
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vec3 Quat::Angles() const {
  // Inverse of Euler(): rotation = Ry * Rx * Rz.
  float m12 = 2.f * (y * z - w * x);
  // Rounding can push the sine just past 1, where asin would give NaN.
  float sx = std::clamp(-m12, -1.f, 1.f);
  float ex = std::asin(sx);
  float ey, ez;
  if (std::abs(sx) < 0.9999f) {
    ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y));
    ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z));
  } else {
    // With x near 90 or 270 degrees, y and z turn about the same axis, so z is set to 0 and y
    // takes the whole turn.
    ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z));
    ez = 0;
  }
  return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = Normalized(forward);
  if (Length(f) < 1e-6f) return {};
  Vec3 r = Cross(up, f);
  if (Length(r) < 1e-6f) r = Cross(Vec3{1, 0, 0}, f);  // forward parallel to up
  r = Normalized(r);
  // Recomputed because the given up need not be perpendicular to forward.
  Vec3 u = Cross(f, r);
  return FromBasis(r, u, f);
}

Quat Slerp(Quat a, Quat b, float t) {
  float cosTheta = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping one makes the blend take the shorter way.
  if (cosTheta < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  float wa, wb;
  // For nearly equal rotations sin(theta) nears 0, so plain linear weights avoid the division; the
  // normalization below restores unit length.
  if (cosTheta > 0.9995f) {
    wa = 1 - t;
    wb = t;
  } else {
    float theta = std::acos(cosTheta);
    float s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  Quat q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
  float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

float AngleBetween(Quat a, Quat b) {
  // The absolute value makes q and -q zero degrees apart, and min keeps acos in its domain.
  float d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.f * std::acos(std::min(d, 1.f)) * kRadToDeg;
}

// ---- matrices ------------------------------------------------------------------------------

Mat4 Mat4::Translation(Vec3 t) {
  // Only some cells are written here and in Scaling, Rotation, Trs and Ortho, so they rely on a
  // new Mat4 being the identity.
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

// Equals Translation * Rotation * Scaling: scaling the columns applies the scale before the
// rotation.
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
  // Dividing by 360 converts to radians and halves the angle: 90 degrees gives tan(45) and f = 1.
  float f = 1.f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.f);
  Mat4 r;
  for (float& v : r.m) v = 0;
  r.At(0, 0) = f / aspect;
  r.At(1, 1) = f;
  // Depth runs from -1 at nearClip to 1 at farClip, for an eye looking down -z as View() sets up;
  // the two must differ.
  r.At(2, 2) = (farClip + nearClip) / (nearClip - farClip);
  r.At(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
  r.At(3, 2) = -1;
  return r;
}

// Maps left and bottom to -1, right and top to 1, and leaves z alone. With left 0 and right 800, x
// = 200 becomes -0.5.
Mat4 Mat4::Ortho(float left, float right, float bottom, float top) {
  Mat4 r;
  r.At(0, 0) = 2 / (right - left);
  r.At(1, 1) = 2 / (top - bottom);
  r.At(0, 3) = -(right + left) / (right - left);
  r.At(1, 3) = -(top + bottom) / (top - bottom);
  return r;
}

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
  // A w of 0 would divide by zero, so such a point is returned undivided.
  float w = out[3] != 0 ? out[3] : 1;
  return {out[0] / w, out[1] / w, out[2] / w};
}

}  // namespace orv

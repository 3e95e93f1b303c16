// 4x4 matrices for the renderer: column-major as OpenGL takes them, built from the scene's
// transforms and cameras. The scene's world is left-handed (x right, y up, z forward); view
// matrices turn it into OpenGL's right-handed eye space looking down -z.
#pragma once

#include <array>
#include <cstddef>

#include "platform/math.h"

namespace orv {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

  float& At(int row, int column) { return m[size_t(column * 4 + row)]; }
  float At(int row, int column) const { return m[size_t(column * 4 + row)]; }
  const float* Data() const { return m.data(); }

  static Mat4 Translation(Vec3 t);
  static Mat4 Scaling(Vec3 s);
  static Mat4 Rotation(Quat q);
  static Mat4 Trs(Vec3 t, Quat r, Vec3 s);
  // Vertical field of view in degrees, aspect width / height.
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
  // Maps x in [left, right] and y in [bottom, top] to the viewport; z is left alone.
  static Mat4 Ortho(float left, float right, float bottom, float top);
  // The eye at `position` with `rotation` (looking along its +z) as an OpenGL view matrix.
  static Mat4 View(Vec3 position, Quat rotation);

  friend Mat4 operator*(const Mat4& a, const Mat4& b);
  Vec3 TransformPoint(Vec3 p) const;  // with the perspective divide
};

}  // namespace orv

// Vectors, quaternions, colours and 4x4 matrices shared by the scene, the UI, the renderer and the
// features. Angles are degrees; Euler angles are applied in the order Z, X, Y (roll, pitch, yaw)
// and read back in [0, 360).
#pragma once

namespace orv {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(Vec3, Vec3) = default;
  static Vec3 One() { return {1, 1, 1}; }
};

inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(Vec3 a);
inline Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vec3 Normalized(Vec3 a) {
  float l = Length(a);
  return l > 1e-12f ? a / l : Vec3{};
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(Vec4, Vec4) = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
};

// Unit quaternion; identity by default.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat Euler(Vec3 degrees);
  static Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
  // Euler angles in degrees, each in [0, 360).
  Vec3 Angles() const;
  Quat Inverse() const { return {-x, -y, -z, w}; }

  friend Quat operator*(Quat a, Quat b);
  friend Vec3 operator*(Quat q, Vec3 v);
  friend bool operator==(Quat, Quat) = default;
};

Quat Slerp(Quat a, Quat b, float t);
float AngleBetween(Quat a, Quat b);

// Column-major as OpenGL takes it, built from the scene's transforms and cameras. The scene's
// world is left-handed (x right, y up, z forward); view matrices turn it into OpenGL's
// right-handed eye space looking down -z.
struct Mat4 {
  float m[16]{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

  float& At(int row, int column) { return m[column * 4 + row]; }
  float At(int row, int column) const { return m[column * 4 + row]; }
  const float* Data() const { return m; }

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

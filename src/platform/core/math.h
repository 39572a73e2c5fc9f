#pragma once
// Math conventions of the engine: GLM types; +X right, +Y up, +Z forward (left-handed);
// Euler angles in degrees applied about Z, then X, then Y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear RGBA colour, channels nominally in [0, 1].
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  /// Approximate equality: the sum of the squared channel differences is below 9.99999944e-11.
  friend bool operator==(const Color& x, const Color& y) {
    const float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
    return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
  }
  /// Channel by channel, as a tint multiplies a colour.
  friend Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static Color FromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
  static Color Lerp(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace axis {
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
}  // namespace axis

/// Rotation from Euler degrees, applied about Z, then X, then Y.
Quat QuatFromEuler(const Vec3& degrees);
/// Euler degrees (each in [0, 360)) of a rotation, inverse of QuatFromEuler.
Vec3 EulerFromQuat(const Quat& q);
/// Rotation of `degrees` about `axis` (any length but zero).
Quat AngleAxis(float degrees, const Vec3& axis);
/// Rotation whose forward (+Z) points along `forward` with +Y as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = axis::kUp);

/// A half-line in world space; `direction` has unit length.
struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// "#RRGGBB" or "#RRGGBBAA" (bytes over 255) into `out`; false, leaving `out` alone, otherwise.
bool ParseHexColor(std::string_view text, Color& out);

inline bool Approximately(float a, float b, float eps = 1e-5f) {
  return glm::abs(a - b) <= eps;
}

}  // namespace platform

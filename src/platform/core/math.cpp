/*
 * Converts between Euler degrees, quaternions and view directions, and reads hex colours. The two
 * Euler functions are a pair: EulerFromQuat takes apart the matrix that the multiplication order
 * in QuatFromEuler produces, so changing that order means changing both. Directions become
 * rotations through an orthonormal set of axes.
 */
#include "platform/core/math.h"

#include <cmath>

namespace platform {

Quat QuatFromEuler(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, axis::kRight);
  const Quat qy = glm::angleAxis(r.y, axis::kUp);
  const Quat qz = glm::angleAxis(r.z, axis::kForward);
  // Applied to a vector: Z first, then X, then Y.
  return qy * qx * qz;
}

static float Wrap360(float d) {
  float w = std::fmod(d, 360.0f);
  // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270.
  if (w < 0) w += 360.0f;
  // A tiny negative such as -0.000001 rounds to exactly 360 after the addition; this turns it into
  // 0.
  if (w >= 360.0f) w -= 360.0f;
  return w;
}

Vec3 EulerFromQuat(const Quat& qIn) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // For R = Ry * Rx * Rz, the element (row 1, col 2) is -sin(x). GLM is column-major: m[col][row].
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the whole yaw into Y.
    y = std::atan2(-m[0][2], m[0][0]);
    // With X at 90 degrees only the difference of Y and Z matters, so (90, 50, 20) comes back as
    // about (90, 30, 0), the same rotation.
    z = 0;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

bool ParseHexColor(std::string_view s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  float ch[4] = {0, 0, 0, 1};
  for (std::size_t i = 1; i + 1 < s.size(); i += 2) {
    const int hi = digit(s[i]), lo = digit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // i runs 1, 3, 5, 7, so i / 2 picks channels 0 to 3. "#FF8000" gives 1, 0.502, 0 and keeps the
    // preset alpha of 1.
    ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::length(forward) < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  // When `up` is parallel to the direction the cross product vanishes, so another axis stands in:
  // world up, or right if the direction is itself nearly vertical.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.99f ? axis::kUp : axis::kRight, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: where +X, +Y, +Z go
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace platform

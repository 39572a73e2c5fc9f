#include "platform/render/gl/frustum.h"

#include <cmath>

namespace platform::gl {

Frustum::Frustum(const Mat4& m) : everything_(false) {
  // Each clip-space bound (-w <= x, x <= w, ...) is a plane in world space: the matrix's fourth
  // row plus or minus one of the others.
  const Vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
  const Vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
  const Vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
  const Vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
  planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

bool Frustum::MayShow(const Vec3& centre, const Vec3& half) const {
  if (everything_) return true;
  for (const Vec4& p : planes_) {
    const Vec3 n(p);
    // The box's farthest reach along the plane's normal.
    const float reach = std::abs(n.x) * half.x + std::abs(n.y) * half.y + std::abs(n.z) * half.z;
    if (glm::dot(n, centre) + p.w < -reach) return false;
  }
  return true;
}

void Frustum::PlacedBox(const Vec3& lo, const Vec3& hi, const Mat4& model, Vec3& centre, Vec3& half) {
  centre = Vec3(model * Vec4((lo + hi) * 0.5f, 1.0f));
  const Vec3 h = (hi - lo) * 0.5f;
  // Each axis gathers the absolute matrix entries.
  half = {std::abs(model[0][0]) * h.x + std::abs(model[1][0]) * h.y + std::abs(model[2][0]) * h.z,
          std::abs(model[0][1]) * h.x + std::abs(model[1][1]) * h.y + std::abs(model[2][1]) * h.z,
          std::abs(model[0][2]) * h.x + std::abs(model[1][2]) * h.y + std::abs(model[2][2]) * h.z};
}

bool Frustum::MayShow(const Vec3& lo, const Vec3& hi, const Mat4& model) const {
  if (everything_) return true;
  Vec3 centre, half;
  PlacedBox(lo, hi, model, centre, half);
  return MayShow(centre, half);
}

}  // namespace platform::gl

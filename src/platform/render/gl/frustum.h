#pragma once
// Frustum: the six planes of a view's clip volume in world space, for leaving out what a frame
// cannot show. The test is conservative: a box near a corner of the volume may pass although
// it is outside, never the other way round.

#include <array>

#include "platform/core/math.h"

namespace platform::gl {

class Frustum {
 public:
  /// From `viewProjection` (world to OpenGL clip space); everything passes with the identity
  /// default until one is given.
  Frustum() = default;
  explicit Frustum(const Mat4& viewProjection);

  /// Whether a box of world `centre` and half extents `half` may be seen.
  bool MayShow(const Vec3& centre, const Vec3& half) const;
  /// The same for the local box [lo, hi] placed by `model`.
  bool MayShow(const Vec3& lo, const Vec3& hi, const Mat4& model) const;
  /// The world box (centre, half extents) around the local box [lo, hi] placed by `model`.
  static void PlacedBox(const Vec3& lo, const Vec3& hi, const Mat4& model, Vec3& centre, Vec3& half);

 private:
  std::array<Vec4, 6> planes_{};  // xyz the inward normal, w the offset: inside when >= 0
  bool everything_ = true;
};

}  // namespace platform::gl

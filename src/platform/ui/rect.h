#pragma once
// Rect: an axis-aligned rectangle given by its bottom-left corner and its size. Interface
// rectangles use it in canvas units (local to a RectTransform) and in screen pixels.

#include <algorithm>
#include <array>

#include "platform/core/math.h"

namespace platform {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static Rect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Edges included; a rectangle of zero or negative size contains nothing.
  bool Contains(Vec2 p) const {
    return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

/// Whether `p` lies inside the convex quad (corners in order, either winding), edges included.
/// A quad without area (a rectangle scaled to zero) contains nothing.
inline bool QuadContains(const std::array<Vec2, 4>& quad, Vec2 p) {
  float area = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec2 a = quad[i], b = quad[(i + 1) % 4];
    area += a.x * b.y - b.x * a.y;
  }
  if (area == 0) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec2 a = quad[i], b = quad[(i + 1) % 4];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (area > 0 ? cross < 0 : cross > 0) return false;
  }
  return true;
}

}  // namespace platform

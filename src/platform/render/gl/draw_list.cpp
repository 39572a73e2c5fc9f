/*
 * Turns camera-facing particles, ribbons and single quads into triangle vertices appended to a
 * StripBatch, so several calls can fill one batch. Billboards go through AppendQuad; ribbon
 * segments write their own triangles, as their two ends can differ in colour.
 */
#include "platform/render/gl/draw_list.h"

#include <algorithm>
#include <cmath>

namespace platform::gl {

// Both triangles share the diagonal a-c. `uv` holds a's coordinates in x, y and c's in z, w.
void AppendQuad(StripBatch& batch, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& uv,
                const Color& color) {
  const StripVertex va{a, {uv.x, uv.y}, color}, vb{b, {uv.z, uv.y}, color};
  const StripVertex vc{c, {uv.z, uv.w}, color}, vd{d, {uv.x, uv.w}, color};
  batch.vertices.insert(batch.vertices.end(), {va, vb, vc, va, vc, vd});
}

void ReserveVertices(StripBatch& batch, std::size_t count) {
  std::vector<StripVertex>& v = batch.vertices;
  const std::size_t needed = v.size() + count;
  // With 96 vertices, capacity 100 and 6 more to come, this reserves 150, not 102.
  if (needed > v.capacity()) v.reserve(std::max(needed, v.capacity() + v.capacity() / 2));
}

void AppendBillboards(StripBatch& batch, const std::vector<Billboard>& particles, const Mat4& view) {
  // The camera's right and up axes in world space are the first two rows of the view rotation.
  const Vec3 right{view[0][0], view[1][0], view[2][0]};
  const Vec3 up{view[0][1], view[1][1], view[2][1]};
  ReserveVertices(batch, particles.size() * 6);
  for (const Billboard& p : particles) {
    const float half = p.size * 0.5f;
    Vec3 r = right * half, u = up * half;
    if (p.rotation != 0.0f) {
      const float rad = glm::radians(p.rotation), c = std::cos(rad), s = std::sin(rad);
      // The turn of `u` still needs the old `r`, hence r2. At 90 degrees r becomes u and u becomes
      // -r.
      const Vec3 r2 = r * c + u * s;
      u = u * c - r * s;
      r = r2;
    }
    AppendQuad(batch, p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u,
               {0, 0, 1, 1}, p.color);
  }
}

void AppendRibbon(StripBatch& batch, const std::vector<RibbonPoint>& points, const Vec3& viewer) {
  const std::size_t n = points.size();
  if (n < 2) return;
  std::vector<Vec3> left(n), right(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Inner points take the direction between both neighbours, so adjoining segments share an
    // edge; end points use their one neighbour.
    const Vec3 tangent = points[i + 1 < n ? i + 1 : i].position - points[i > 0 ? i - 1 : 0].position;
    Vec3 side = glm::cross(tangent, viewer - points[i].position);
    const float length = glm::length(side);
    // The cross product vanishes when points coincide or the ribbon runs straight at the viewer;
    // dividing by it would give NaNs.
    side = length > 1e-6f ? side / length : Vec3(0, 1, 0);
    left[i] = points[i].position - side * (points[i].width * 0.5f);
    right[i] = points[i].position + side * (points[i].width * 0.5f);
  }
  batch.vertices.reserve(batch.vertices.size() + (n - 1) * 6);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // u follows the point index, not the distance: three points get 0, 0.5 and 1.
    const float u0 = static_cast<float>(i) / static_cast<float>(n - 1);
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
    const StripVertex a{left[i], {u0, 0}, points[i].color}, b{right[i], {u0, 1}, points[i].color};
    const StripVertex c{right[i + 1], {u1, 1}, points[i + 1].color},
        d{left[i + 1], {u1, 0}, points[i + 1].color};
    batch.vertices.insert(batch.vertices.end(), {a, b, c, a, c, d});
  }
}

}  // namespace platform::gl

#include "platform/render/gl/draw_list.h"

#include <cmath>

namespace platform::gl {

void AppendQuad(StripBatch& batch, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                const Vec4& uv, const Color& color) {
  const StripVertex va{a, {uv.x, uv.y}, color}, vb{b, {uv.z, uv.y}, color};
  const StripVertex vc{c, {uv.z, uv.w}, color}, vd{d, {uv.x, uv.w}, color};
  batch.vertices.insert(batch.vertices.end(), {va, vb, vc, va, vc, vd});
}

void AppendBillboards(StripBatch& batch, const std::vector<Particle>& particles, const Mat4& view) {
  // The camera's right and up axes in world space are the first two rows of the view rotation.
  const Vec3 right{view[0][0], view[1][0], view[2][0]};
  const Vec3 up{view[0][1], view[1][1], view[2][1]};
  batch.vertices.reserve(batch.vertices.size() + particles.size() * 6);
  for (const Particle& p : particles) {
    const float half = p.size * 0.5f;
    Vec3 r = right * half, u = up * half;
    if (p.rotation != 0.0f) {
      const float rad = glm::radians(p.rotation), c = std::cos(rad), s = std::sin(rad);
      const Vec3 r2 = r * c + u * s;
      u = u * c - r * s;
      r = r2;
    }
    AppendQuad(batch, p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u,
               {0, 0, 1, 1}, p.color);
  }
}

}  // namespace platform::gl

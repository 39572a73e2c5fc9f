/*
 * Maintains the points behind both ribbons: authored lines are edited and converted to world space
 * on request, trails gain and lose points each late update.
 */
#include "platform/render/line_renderers.h"

#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace platform {

// Writing past the end grows the list: index 4 on two points leaves five.
void LineRenderer::SetPosition(int index, const Vec3& p) {
  if (index < 0) return;
  if (static_cast<std::size_t>(index) >= positions.size())
    positions.resize(static_cast<std::size_t>(index) + 1);
  positions[static_cast<std::size_t>(index)] = p;
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vec3> out;
  out.reserve(positions.size());
  for (const Vec3& p : positions) out.push_back(transform().TransformPoint(p));
  return out;
}

// Runs after every OnUpdate, so the point laid is where the object ended the frame.
void TrailRenderer::OnLateUpdate() {
  const double now = Time::time();
  while (!points_.empty() && now - points_.front().birth > time) points_.pop_front();
  // Ageing comes before this return so that a stopped trail still shrinks.
  if (!emitting) return;
  const Vec3 here = transform().position();
  // Measured from the last laid point, so slow steps add up.
  if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
    points_.push_back({here, now});
}

}  // namespace platform

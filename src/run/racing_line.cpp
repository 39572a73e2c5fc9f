/*
 * Collects a course's marker positions and finds the way through at a given z by interpolating
 * between neighbours. The lookup walks the list in order, so it relies on the sorting done when
 * the points are gathered.
 */
#include "run/racing_line.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace game {

std::vector<platform::Vec3> RacingLinePoints(const platform::SceneObject& course) {
  std::vector<platform::Vec3> points;
  for (platform::Transform* t : course.transform().children())
    if (t->sceneObject().name == "RacingLine")
      for (platform::Transform* p : t->children()) points.push_back(p->position());
  std::sort(points.begin(), points.end(),
            [](const platform::Vec3& a, const platform::Vec3& b) { return a.z < b.z; });
  return points;
}

platform::Vec3 RacingLineAt(const std::vector<platform::Vec3>& points, float z) {
  if (points.empty()) return {0, 0, z};
  if (z <= points.front().z) return points.front();
  for (std::size_t i = 1; i < points.size(); ++i)
    if (z <= points[i].z) {
      const float span = points[i].z - points[i - 1].z;
      // The earlier tests put z beyond the previous marker: with markers at 10 and 20, z = 15
      // gives t = 0.5.
      const float t = span > 0 ? (z - points[i - 1].z) / span : 1;
      return points[i - 1] + (points[i] - points[i - 1]) * t;
    }
  return points.back();
}

}  // namespace game
